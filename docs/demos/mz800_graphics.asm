; The README's MZ-800 picture: sixteen nested rectangles in the 16 colours of the 320 x 200 mode, drawn
; by a program that the free upper ROM's C loads from tape and starts at 2000h: above the
; 1000-1FFF that IN E0 gives to the character generator ROM. The file is a whole MZF tape file:
; the 128-byte header, then the program.

        org 2000h - 128
        db 01h                          ; a machine code program
        db "MZ-800 GRAPHICS", 0Dh
        ds 17 - 16, 0Dh
        dw finish - start, start, start    ; size, load address, start address
        ds 104, 0

start:  di
        ld sp,8000h                     ; the monitor's stack at 10F0h is in that ROM now
        ld a,02h                        ; MZ-800 mode, 320 x 200, 16 colours
        out (0CEh),a
        in a,(0E0h)                     ; VRAM at 8000-9FFF
        ld a,00h                        ; palette registers 0-3: codes 0-3
        out (0F0h),a
        ld a,11h
        out (0F0h),a
        ld a,22h
        out (0F0h),a
        ld a,33h
        out (0F0h),a
        ld bc,06CFh                     ; scroll register 6: the border colour, black
        ld a,00h
        out (c),a
        ld d,0                          ; rectangle k: byte columns k to 39 - k, lines 6k to
rect:   ld a,d                          ; 199 - 6k, colour k + 1 (and 0 for the last)
        inc a
        and 0Fh
        or 80h                          ; REPLACE into the planes of the colour
        out (0CCh),a
        ld a,d
        add a,a
        add a,d
        add a,a                         ; 6k
        ld e,a                          ; first line
        ld a,199
        sub e
        sub e
        inc a
        ld b,a                          ; lines: 200 - 12k
line:   push bc
        ld l,e                          ; HL = 8000h + 40 * line + k
        ld h,0
        add hl,hl
        add hl,hl
        add hl,hl                       ; 8 * line
        push hl
        add hl,hl
        add hl,hl                       ; 32 * line
        pop bc
        add hl,bc
        ld c,d
        ld b,80h
        add hl,bc
        ld a,40
        sub d
        sub d
        ld b,a                          ; bytes: 40 - 2k
fill:   ld (hl),0FFh
        inc hl
        djnz fill
        pop bc
        inc e
        djnz line
        inc d
        ld a,d
        cp 16
        jr nz,rect
done:   jr done
finish:
