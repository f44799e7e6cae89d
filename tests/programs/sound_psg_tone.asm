; The PSG on port F2: tone channel 0 at period 251 (111052 / 252 = 440 Hz) and attenuation 0
; (volume 240) for about 200 ms, then attenuation 15, which silences it.

        org 0000h
        di
        ld sp,8000h
        ld a,8Bh                        ; latch: tone of channel 0, period bits 3-0 = 0Bh
        out (0F2h),a
        ld a,0Fh                        ; data: period bits 9-4 = 0Fh, so the period is 0FBh
        out (0F2h),a
        ld a,90h                        ; attenuation 0 on channel 0
        out (0F2h),a
        call wait100ms
        call wait100ms
        ld a,9Fh                        ; attenuation 15 on channel 0: silent
        out (0F2h),a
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
