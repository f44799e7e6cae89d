; Prints through the monitor's PRNT, MSG, MSGX, LETNL, NL, PRNTS and PRNTT and keeps what PRNT
; and MSG hand back at 2000h; at the next key it scrolls the screen twice and stops. Started at
; 1300h.

PRNT    equ 0012h
MSG     equ 0015h
MSGX    equ 0018h
GETKY   equ 001Bh
LETNL   equ 0006h
NL      equ 0009h
PRNTS   equ 000Ch
PRNTT   equ 000Fh

        org 1300h
        ld a,16h                        ; CLR
        call PRNT
        ld de,first
        call MSG                        ; (0,0) "ABaC"
        call PRNTT
        ld a,'T'                        ; column 10
        call PRNT
        call LETNL
        ld a,'1'
        call PRNT
        call NL
        call NL                         ; at column 0 already: stays
        call PRNTS
        ld a,'2'
        call PRNT
        ld de,moves
        call MSG
        call LETNL
        ld de,shown
        call MSGX                       ; (0,3) A, cursor down, CLR, B as characters
        ld a,15h                        ; HOME
        call PRNT
        ld a,'Z'
        call PRNT
        ld a,07h                        ; no display code: nothing
        call PRNT
        ld a,'Y'
        call PRNT

        ld bc,1234h
        ld de,5678h
        ld hl,9ABCh
        ld a,'W'
        call PRNT
        ld (2000h),a
        ld (2001h),bc
        ld (2003h),de
        ld (2005h),hl
        ld de,last
        ld bc,4321h
        ld a,55h
        call MSG
        ld (2007h),a
        ld (2008h),bc
        ld (200Ah),de
        ld hl,last
        ld (200Ch),hl
wait:   call GETKY
        or a
        jr z,wait

        ld de,bottom                    ; 24 lines down, a line, a new line: one scroll
        call MSG
        call LETNL
        ld de,long                      ; 41 characters from column 0: a second scroll
        call MSG
        jr $

first:  db "AB", 0A1h, "C", 0Dh         ; A1h: a
moves:  db 13h, 13h, "R", 12h, "U", 14h, 14h, "L", 11h, "D", 0Dh
shown:  db "A", 11h, 16h, "B", 0Dh
last:   db "V", 0Dh
bottom: db 11h, 11h, 11h, 11h, 11h, 11h, 11h, 11h, 11h, 11h, 11h, 11h
        db 11h, 11h, 11h, 11h, 11h, 11h, 11h, 11h, 11h, 11h, 11h, 11h
        db "BOTTOM", 0Dh
long:   db "0123456789012345678901234567890123456789!", 0Dh
