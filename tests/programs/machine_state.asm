; A program that keeps every part of the machine busy, for the machine-state tests: the 8253
; chain raises the counter-2 interrupt, PIO channel A the counter-0 and tick interrupts, and the
; main loop counts, reads the display status and the refresh register into a ring of 256 bytes.
; The counter-2 count comes from 9010h, so that two machines can run it differently.

        org 0000h
        jp start

        org 0038h                       ; mode 1 interrupts: count them
        push af
        ld a,(interrupts)
        inc a
        ld (interrupts),a
        pop af
        ei
        reti

        org 0050h
start:  di
        ld sp,8000h
        im 1
        ld a,74h                        ; counter 1: low then high byte, mode 2
        out (0D7h),a
        ld a,3
        out (0D5h),a
        xor a
        out (0D5h),a
        ld a,0B4h                       ; counter 2: low then high byte, mode 2
        out (0D7h),a
        ld a,(counter2)
        out (0D6h),a
        xor a
        out (0D6h),a
        ld a,05h                        ; 8255 port C bit 2: the counter-2 interrupt on
        out (0D3h),a
        ld a,36h                        ; counter 0: a count of 2400, its interrupt every 28 slices
        out (0D7h),a
        ld a,60h
        out (0D4h),a
        ld a,09h
        out (0D4h),a
        ld a,10h                        ; PIO channel A: vector 10h, interrupts on, mask 0
        out (0FCh),a
        ld a,97h
        out (0FCh),a
        xor a
        out (0FCh),a
        ei
loop:   ld hl,(count)
        inc hl
        ld (count),hl
        in a,(0CEh)
        ld (status),a
        ld a,(ring)
        inc a
        ld (ring),a
        ld e,a
        ld d,0A0h
        ld a,r
        ld (de),a
        jr loop

count       equ 9000h
status      equ 9002h
interrupts  equ 9004h
ring        equ 9006h
counter2    equ 9010h
