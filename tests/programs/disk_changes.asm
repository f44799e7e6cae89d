; A monitor ROM that changes each disk image a little, then halts: "NEW" at the start of RAM
; disk bank 0, sector 1 of track 0 side 0 of the floppy filled with 4Eh ('N'), and a block of
; one byte 4Eh at the start of the quick disk.

cmd     equ 0D8h
sect    equ 0DAh
data    equ 0DBh
side    equ 0DDh

        org 0000h
        di
        ld sp,8000h
        xor a                           ; RAM disk bank 0, second group from address 0
        out (0E9h),a
        in a,(0F8h)
        ld a,'N'
        out (0FAh),a
        ld a,'E'
        out (0FAh),a
        ld a,'W'
        out (0FAh),a

        ld a,0FFh                       ; floppy side 0 (the latch holds the complement)
        out (side),a
        ld a,NOT 00h                    ; RESTORE
        out (cmd),a
        call ready
        ld a,NOT 1
        out (sect),a
        ld a,NOT 0A0h                   ; WRITE SECTOR
        out (cmd),a
        ld b,0
write:  in a,(cmd)
        cpl
        and 02h                         ; data request
        jr z,write
        ld a,'N'
        out (data),a
        djnz write
        call ready

        ld a,5                          ; quick disk motor on
        out (0F7h),a
        ld a,80h
        out (0F7h),a
        ld a,'N'
        out (0F4h),a
        ld a,5                          ; motor off: the block's trailer
        out (0F7h),a
        xor a
        out (0F7h),a
rest:   halt
        jr rest

; Waits until the controller is no longer busy.
ready:  in a,(cmd)
        cpl
        rrca
        jr c,ready
        ret
