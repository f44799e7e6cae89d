; The RAM disk through both port groups, as a program drives it: the E9-EB group takes its
; address from OUT (C) with the high byte in B, and block instructions move the bytes.
; Runs from 2000h with two banks; sets done to 1 and halts.

        org 2000h
        ld sp,8000h
        ld a,3                          ; bank 3 AND mask 1: bank 1
        out (0E9h),a
        ld bc,12EBh                     ; address 1234h
        ld a,34h
        out (c),a
        ld hl,block
        ld bc,10EAh                     ; 16 bytes to EA
        otir
        ld bc,12EBh
        ld a,34h
        out (c),a
        ld hl,readBack                  ; and back through EA
        ld bc,10EAh
        inir
        in a,(0F8h)                     ; the F8-FA group from 0
        ld (f8Read),a
        ld hl,groupB
        ld bc,03F9h                     ; bytes 0, 1 and 2 of bank 1
        inir
        ld a,0C3h                       ; byte 3
        out (0FAh),a
        ld a,1
        ld (done),a
        halt

block:  db 11h,22h,33h,44h,55h,66h,77h,88h,99h,0AAh,0BBh,0CCh,0DDh,0EEh,0FFh,00h

        org 2100h
readBack: ds 16
groupB: ds 3
f8Read: db 0FFh
done:   db 0
