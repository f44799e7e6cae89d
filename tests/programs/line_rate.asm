; Counts the display lines of one second on 8253 counter 1: programs it in mode 2 with 60000,
; waits ten times 354,692 T-states (13,642 loops of 26), 3,546,920 T-states with the calls, then
; latches the count and stores it at 2000h, and halts with interrupts off.

        org 0000h
        di
        ld sp,8000h
        ld a,74h                        ; counter 1: low then high byte, mode 2
        ld (0E007h),a
        ld hl,60000
        ld a,l
        ld (0E005h),a
        ld a,h
        ld (0E005h),a                   ; counting from here
        ld e,10
second: call wait100ms
        dec e
        jr nz,second
        ld a,40h                        ; latch counter 1
        ld (0E007h),a
        ld a,(0E005h)
        ld (2000h),a
        ld a,(0E005h)
        ld (2001h),a
rest:   halt
        jr rest

wait100ms:
        ld bc,13642
wait:   dec bc                          ;  6
        ld a,b                          ;  4
        or c                            ;  4
        jr nz,wait                      ; 12
        ret
