; A clock kept as the monitor keeps it: 8253 counter 1 divides the line rate by 15,611 into
; seconds (mode 2), which counter 2 counts down from 60000 (mode 2). The program keeps reading
; counter 2 into 2000h. With 0FFFh holding 0 it reads it in a busy loop; otherwise it waits with
; HALT for each interrupt of the PIO's frame input (the start of each frame's blanking), taken in
; mode 1, and reads it after each.

        org 0000h
        jp start

        org 0038h
        ei
        reti

        org 0050h
start:  di
        ld sp,8000h
        im 1
        ld a,74h                        ; counter 1: low then high byte, mode 2
        ld (0E007h),a
        ld hl,15611
        ld a,l
        ld (0E005h),a
        ld a,h
        ld (0E005h),a
        ld a,0B4h                       ; counter 2: low then high byte, mode 2
        ld (0E007h),a
        ld hl,60000
        ld a,l
        ld (0E006h),a
        ld a,h
        ld (0E006h),a
        ld a,(0FFFh)
        or a
        jr z,busy
        xor a                           ; PIO channel A: vector 0
        out (0FCh),a
        ld a,97h                        ; interrupts on, the mask next
        out (0FCh),a
        ld a,0DFh                       ; only bit 5, the frame, monitored
        out (0FCh),a
        ei
halted: halt
        call read
        jr halted

busy:   call read
        jr busy

read:   ld a,80h                        ; latch counter 2
        ld (0E007h),a
        ld a,(0E006h)
        ld (2000h),a
        ld a,(0E006h)
        ld (2001h),a
        ret

        org 0FFFh
        db 0
