; Leaves a mark at 2000h and ends as MZ-700 programs do, through the command loop at 00ADh,
; with a stack of its own. Started at 1300h.

        org 1300h
        ld a,5Ah
        ld (2000h),a
        ld sp,0
        jp 00ADh
