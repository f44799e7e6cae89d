; Fills the 320 x 200 x 16 screen over and over, a colour at a time: a monitor ROM image for
; the whole-machine benchmark. Each pass copies 8000 bytes of a pattern from RAM into the VRAM
; with REPLACE, so every pixel of the picture changes at every pass.

        org 0000h
        di
        ld sp,1000h
        ld a,02h                        ; MZ-800 mode, 320 x 200, 16 colours
        out (0CEh),a
        in a,(0E0h)                     ; VRAM at 8000-9FFF
        ld a,40h                        ; palette group 0, registers 0-3 = codes 0-3
        out (0F0h),a
        ld a,11h
        out (0F0h),a
        ld a,22h
        out (0F0h),a
        ld a,33h
        out (0F0h),a
        ld hl,pattern                   ; the pattern: alternating runs of set and clear pixels
        ld (hl),0F0h
        ld de,pattern+1
        ld bc,screen-1
        ldir
        xor a
        ld (colour),a
pass:   ld a,(colour)
        inc a
        ld (colour),a
        and 0Fh
        or 80h                          ; REPLACE into the planes of the colour
        out (0CCh),a
        ld hl,pattern
        ld de,8000h
        ld bc,screen
        ldir
        jr pass

screen  equ 8000                        ; bytes of a 320 x 200 screen
colour  equ 1000h
pattern equ 2000h
