; Plays a melody at tempo 7 (A, A an octave down, A an octave up, whole notes), keeps MELDY's
; flags at 2000h and marks 2002h with 1; then starts the tone held at 11A1h (count 1000) and
; stops it at the next key, marking 2002h with 2. Started at 1300h.

GETKY   equ 001Bh
MELDY   equ 0030h
XTEMP   equ 0041h
MSTA    equ 0044h
MSTP    equ 0047h

        org 1300h
        ld a,7
        call XTEMP
        ld de,tune
        call MELDY
        push af
        pop hl
        ld (2000h),hl
        ld a,1
        ld (2002h),a
        ld hl,1000
        ld (11A1h),hl
        call MSTA
wait:   call GETKY
        or a
        jr z,wait
        call MSTP
        ld a,2
        ld (2002h),a
        jr $

tune:   db "A9-A+A", 0Dh
