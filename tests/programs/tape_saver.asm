; A monitor ROM image for the tape tests: saves a header and the 16 bytes at 1200h through the
; patched tape routines. The printer shows 'S' after a save, 'F' after a failed one.

writeheader equ 0436h
writedata   equ 0475h

        org 0000h
        di
        ld sp,10F0h
        ld hl,header
        ld de,10F0h
        ld bc,headerend-header
        ldir
        ld hl,data
        ld de,1200h
        ld bc,16
        ldir
        call writeheader
        jr c,failed
        call writedata
        jr c,failed
        ld a,'S'
        jr report
failed: ld a,'F'
report: call print
        jr $

print:  out (0FFh),a
        ld a,80h
        out (0FEh),a
        xor a
        out (0FEh),a
        ret

header: db 01h, "SAVED", 0Dh        ; attribute, name
        ds 18-7, 0                  ; the rest of the name field
        dw 16, 1200h, 1200h         ; size, load address, start address
headerend:
data:   db "sixteen bytes!", 0Dh, 0FFh
