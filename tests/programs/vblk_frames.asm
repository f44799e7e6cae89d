; Watches /VBLK (8255 port C bit 7) from the reset on, with interrupts off: IX counts its falling
; edges, the starts of the vertical blanking; DE counts the samples that found it low (in the
; blanking) and BC those that found it high, each loop of either kind 51 T-states, with their
; overflows counted at 2000h (low) and 2001h (high).

lowCarry  equ 2000h
highCarry equ 2001h

        org 0000h
        di
        ld sp,8000h
        xor a
        ld (lowCarry),a
        ld (highCarry),a
        ld ix,0
        ld bc,0
        ld de,0
        jp highLoop

lowLoop:
        ld a,(0E002h)                   ; 13
        rlca                            ;  4: bit 7 into carry
        jp c,toHigh                     ; 10
        inc de                          ;  6
        ld a,d                          ;  4
        or e                            ;  4
        jp nz,lowLoop                   ; 10
        ld hl,lowCarry
        inc (hl)
        jp lowLoop
toHigh: inc bc
        jp highLoop

highLoop:
        ld a,(0E002h)                   ; 13
        rlca                            ;  4
        jp nc,toLow                     ; 10
        inc bc                          ;  6
        ld a,b                          ;  4
        or c                            ;  4
        jp nz,highLoop                  ; 10
        ld hl,highCarry
        inc (hl)
        jp highLoop
toLow:  inc ix                          ; a falling edge
        inc de
        jp lowLoop
