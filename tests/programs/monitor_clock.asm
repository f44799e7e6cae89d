; Sets the monitor's clock to two seconds before noon and keeps reading it: A at 2000h, the
; seconds at 2001h. Started at 1300h.

TIMST   equ 0033h
TIMRD   equ 003Bh

        org 1300h
        xor a
        ld de,43198
        call TIMST
read:   call TIMRD
        ld (2000h),a
        ld (2001h),de
        jr read
