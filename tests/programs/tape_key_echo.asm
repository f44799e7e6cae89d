; A program that comes on tape, loaded and started at 1200h: shows "KEYS", then every key that
; the monitor's GETKY reports as two hex digits and a blank, until CR (66h), which ends the line
; with "END" and goes back to the monitor's prompt.

PRNTS   equ 000Ch
PRNT    equ 0012h
MSG     equ 0015h
LETNL   equ 0006h
GETKY   equ 001Bh

        org 1200h
        ld de,title
        call MSG
        call LETNL
wait:   call GETKY
        or a
        jr z,wait
        cp 66h
        jr z,done
        call hex
        call PRNTS
        jr wait
done:   ld de,ended
        call MSG
        ret

hex:    push af
        rrca
        rrca
        rrca
        rrca
        call digit
        pop af
digit:  and 0Fh
        add a,'0'
        cp '9'+1
        jr c,print
        add a,'A'-'9'-1
print:  jp PRNT

title:  db "KEYS", 0Dh
ended:  db "END", 0Dh
