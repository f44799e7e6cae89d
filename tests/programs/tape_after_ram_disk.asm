; A monitor ROM image for the signal tests: writes "NEW" at the start of RAM disk bank 0, prints
; 'T', then calls the patched tape routine whose address the image's last two bytes hold (the
; test puts it there), then the write-data routine, and halts. The read-header routine opens the
; tape's file dialog; the write-data routine, with no tape file named yet, shows the tape's
; warning box.

writedata equ 0475h
routine   equ 0FFEh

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
        ld a,'T'                        ; the data latch, then a rising edge of the strobe
        out (0FFh),a
        ld a,80h
        out (0FEh),a
        xor a
        out (0FEh),a
        ld hl,after                     ; the routine returns here
        push hl
        ld hl,(routine)
        jp (hl)
after:  call writedata
rest:   halt
        jr rest
