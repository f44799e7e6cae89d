; Draws in the 320 x 200, 16-colour mode: a monitor ROM image for the batch runner's tests.
; Byte column c (0-39) of line y (0-199) gets REPLACE with 0Fh in colour (c + y / 8) & 15, so
; each group of eight pixels has its left four in that colour and its right four in colour 0.
; Palette register 1 shows colour code 1 as code 14; the border is colour code 5.

        org 0000h
        di
        ld sp,1000h
        ld a,02h                        ; MZ-800 mode, 320 x 200, 16 colours
        out (0CEh),a
        in a,(0E0h)                     ; VRAM at 8000-9FFF
        ld a,00h                        ; palette registers 0-3: codes 0, 14, 2, 3
        out (0F0h),a
        ld a,1Eh
        out (0F0h),a
        ld a,22h
        out (0F0h),a
        ld a,33h
        out (0F0h),a
        ld bc,06CFh                     ; scroll register 6: the border colour
        ld a,05h
        out (c),a
        ld hl,8000h
        ld d,0                          ; line
line:   ld e,0                          ; byte column
column: ld a,d
        rrca
        rrca
        rrca
        and 1Fh                         ; line / 8
        add a,e
        and 0Fh
        or 80h                          ; REPLACE into the planes of the colour
        out (0CCh),a
        ld (hl),0Fh
        inc hl
        inc e
        ld a,e
        cp 40
        jr nz,column
        inc d
        ld a,d
        cp 200
        jr nz,line
done:   jr done
