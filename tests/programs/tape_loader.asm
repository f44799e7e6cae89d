; A monitor ROM image for the tape tests: loads programs through the patched tape routines and
; runs each, until a header read fails. The printer shows what happened: 'F' for a failed data
; read, 'E' at the end.

readheader equ 04D8h
readdata   equ 04F8h
execaddr   equ 1106h

        org 0000h
        di
        ld sp,10F0h
next:   call readheader
        jr c,done
        call readdata
        jr c,failed
        ld hl,next                      ; the program returns to load the next one
        push hl
        ld hl,(execaddr)
        jp (hl)
failed: ld a,'F'
        call print
done:   ld a,'E'
        call print
        jr $

; Prints A: the data latch, then a rising edge of the strobe.
print:  out (0FFh),a
        ld a,80h
        out (0FEh),a
        xor a
        out (0FEh),a
        ret
