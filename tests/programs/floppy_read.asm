; A monitor ROM that reads sectors 1 and 2 of track 3, side 0 of the floppy with one multiple
; READ SECTORS command, ends it with FORCE INTERRUPT and prints the 512 bytes on the printer
; port, then halts. It writes nothing to the disk.
;
; The controller's data bus is inverting: every byte goes to the controller complemented (NOT)
; and every status byte comes back complemented (CPL).

cmd     equ 0D8h
sect    equ 0DAh
data    equ 0DBh
side    equ 0DDh

        org 0000h
        di
        ld sp,8000h
        ld a,0FFh                       ; side 0
        out (side),a
        ld a,NOT 00h                    ; RESTORE
        out (cmd),a
        call ready
        ld a,NOT 3
        out (data),a
        ld a,NOT 10h                    ; SEEK track 3
        out (cmd),a
        call ready

        ld a,NOT 1
        out (sect),a
        ld a,NOT 90h                    ; READ SECTORS
        out (cmd),a
        ld hl,buffer
        ld bc,0200h
read:   in a,(cmd)
        cpl
        and 02h                         ; data request
        jr z,read
        in a,(data)
        ld (hl),a
        inc hl
        dec bc
        ld a,b
        or c
        jr nz,read
        ld a,NOT 0D0h                   ; FORCE INTERRUPT ends the run of sectors
        out (cmd),a

        ld hl,buffer
        ld b,0
        call print
        ld b,0
        call print
        halt

ready:  in a,(cmd)
        cpl
        rrca
        jr c,ready
        ret

print:  ld a,(hl)
        out (0FFh),a
        xor a
        out (0FEh),a
        ld a,80h
        out (0FEh),a
        inc hl
        djnz print
        ret

buffer  equ 2000h
