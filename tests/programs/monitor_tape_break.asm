; Calls the monitor's WRINF and then RDINF; keeps what each returns in AF at 2000h and 2002h
; and marks 2004h with 1 and 2 as each returns. Started at 1300h.

WRINF   equ 0021h
RDINF   equ 0027h

        org 1300h
        call WRINF
        push af
        pop hl
        ld (2000h),hl
        ld a,1
        ld (2004h),a
        call RDINF
        push af
        pop hl
        ld (2002h),hl
        ld a,2
        ld (2004h),a
        jr $
