; A program that comes on tape, loaded at 1200h: prints the name of the header it was loaded
; with, then '.', and returns.

        org 1200h
        ld hl,10F1h
name:   ld a,(hl)
        cp 0Dh
        jr z,ended
        call print
        inc hl
        jr name
ended:  ld a,'.'
        call print
        ret

print:  out (0FFh),a
        ld a,80h
        out (0FEh),a
        xor a
        out (0FEh),a
        ret
