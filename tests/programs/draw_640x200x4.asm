; Draws in the 640 x 200, 4-colour mode (planes I and III): a monitor ROM image for the batch
; runner's tests. Byte column c (0-79) of line y (0-199) gets REPLACE with 55h in colour
; (c + y) & 3, so pixels 0, 2, 4 and 6 of each byte take that colour and the others colour 0.
; The palette registers show codes 0-3 as codes 1, 10, 12 and 15.

        org 0000h
        di
        ld sp,1000h
        ld a,06h                        ; MZ-800 mode, 640 x 200, 4 colours
        out (0CEh),a
        in a,(0E0h)                     ; VRAM at 8000-BFFF
        ld a,01h
        out (0F0h),a
        ld a,1Ah
        out (0F0h),a
        ld a,2Ch
        out (0F0h),a
        ld a,3Fh
        out (0F0h),a
        ld hl,8000h
        ld d,0                          ; line
line:   ld e,0                          ; byte column
column: ld a,e
        add a,d
        and 3                           ; the colour: plane I in bit 0, plane III in bit 1
        ld b,a
        and 1
        ld c,a
        ld a,b
        and 2
        add a,a                         ; plane III is bit 2 of the write format
        or c
        or 80h                          ; REPLACE
        out (0CCh),a
        ld (hl),55h
        inc hl
        inc e
        ld a,e
        cp 80
        jr nz,column
        inc d
        ld a,d
        cp 200
        jr nz,line
done:   jr done
