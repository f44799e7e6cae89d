; Calls the monitor's WRINF, RDINF, WRDAT and RDDAT in turn; keeps what each returns in AF at
; 2000h, 2002h, 2004h and 2006h and counts the returns in 2008h. Between two calls it waits about
; half a second, so that the key that ended one routine is up before the next starts. Started at
; 1300h.

WRINF   equ 0021h
WRDAT   equ 0024h
RDINF   equ 0027h
RDDAT   equ 002Ah

        org 1300h
        ld ix,2000h
        xor a
        ld (2008h),a
        call WRINF
        call keep
        call RDINF
        call keep
        call WRDAT
        call keep
        call RDDAT
        call keep
        jr $

; Stores AF at (IX), moves IX on and counts the return.
keep:   push af
        pop hl
        ld (ix+0),l
        ld (ix+1),h
        inc ix
        inc ix
        ld hl,2008h
        inc (hl)
        ld bc,0                         ; 65536 rounds of 26 T-states
pause:  dec bc
        ld a,b
        or c
        jr nz,pause
        ret
