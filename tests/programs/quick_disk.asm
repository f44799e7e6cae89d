; The quick disk on the SIO, as a program drives it: the motor on through channel B, two blocks
; written through channel A behind sync bytes with the transmit buffer polled, the motor off,
; then on again and the twelve bytes read back with the receiver polled.
; Runs from 2000h; sets done to 1 and halts.

dataA   equ 0F4h
ctrlA   equ 0F6h
ctrlB   equ 0F7h

        org 2000h
        ld sp,8000h
        ld hl,setup                     ; pointer and register bytes
        ld b,setupEnd-setup
        ld c,ctrlA
        otir
        call motorOn
        ld hl,block1
        ld b,4
        call send
        ld a,7                          ; WR7 again: a new block
        out (ctrlA),a
        ld a,16h
        out (ctrlA),a
        ld hl,block2
        ld b,2
        call send
        call motorOff                   ; the last block's trailer
        call motorOn
        ld hl,readBack
        ld b,12
receive:
        in a,(ctrlA)                    ; wait for a character
        bit 0,a
        jr z,receive
        in a,(dataA)
        ld (hl),a
        inc hl
        djnz receive
        call motorOff
        ld a,1
        ld (done),a
        halt

; B bytes from HL, each once the transmit buffer is empty.
send:   in a,(ctrlA)
        bit 2,a
        jr z,send
        ld a,(hl)
        out (dataA),a
        inc hl
        djnz send
        ret

motorOn:
        ld a,5
        out (ctrlB),a
        ld a,80h
        out (ctrlB),a
        ret

motorOff:
        ld a,5
        out (ctrlB),a
        xor a
        out (ctrlB),a
        ret

setup:  db 18h                          ; channel reset: no effect
        db 6,16h                        ; WR6, WR7: the sync bytes
        db 7,16h
        db 3,0C1h                       ; WR3: 8 bits, receiver enable
setupEnd:

block1: db 0A1h,0A2h,0A3h,0A4h
block2: db 0B1h,0B2h

        org 2100h
readBack: ds 12
done:   db 0
