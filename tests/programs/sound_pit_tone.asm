; The 8253 tone: with E008 bit 0 set, counter 0 gets the count 2520 (1108800 / 2520 = 440 Hz)
; without a sound; about 100 ms later a second write of E008 bit 0 starts the tone; about 200 ms
; after that, port C bit 0 cleared by a write of the whole port stops it.

        org 0000h
        di
        ld sp,8000h
        ld a,01h
        ld (0E008h),a                   ; counter 0 drives the tone channel
        ld a,36h                        ; counter 0: low then high byte, mode 3
        ld (0E007h),a
        ld a,0D8h                       ; count 09D8h = 2520
        ld (0E004h),a
        ld a,09h
        ld (0E004h),a
        call wait100ms
        ld a,01h
        ld (0E008h),a                   ; the tone sounds
        call wait100ms
        call wait100ms
        xor a
        ld (0E002h),a                   ; port C bit 0 = 0 with E008 bit 0 set: silent
rest:   halt
        jr rest

; 13642 passes of 26 T-states: 354,692 T-states, 100 ms at 3,546,895 Hz.
wait100ms:
        ld bc,13642
wait:   dec bc
        ld a,b
        or c
        jr nz,wait
        ret
