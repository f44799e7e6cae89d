; A program that comes on tape for the free monitor's L command, loaded and started at 1200h: a
; line through MSG, then characters through PRNT (lower case in the monitor's codes, a CR that
; starts a new line), then back to the monitor's prompt.

PRNT    equ 0012h
MSG     equ 0015h
LETNL   equ 0006h

        org 1200h
        ld de,greeting
        call MSG
        call LETNL
        ld hl,characters
next:   ld a,(hl)
        or a
        ret z
        call PRNT
        inc hl
        jr next

greeting:
        db "HELLO FROM TAPE", 0Dh
characters:
        db "PRNT ", 0A1h, 9Ah, 9Fh, 0Dh ; "PRNT abc", new line
        db "DONE", 0
