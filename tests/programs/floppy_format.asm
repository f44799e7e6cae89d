; A monitor ROM that formats track 3 of side 0 of the floppy with sixteen sectors of E5h,
; writes the bytes 0 to 255 into sector 2, reads the sector back and prints what it read on the
; printer port, then halts.
;
; The controller's data bus is inverting: every byte goes to the controller complemented (NOT)
; and every status byte comes back complemented (CPL). Sector data is stored as it is written.

cmd     equ 0D8h
sect    equ 0DAh
data    equ 0DBh
side    equ 0DDh

        org 0000h
        di
        ld sp,8000h
        ld a,0FFh                       ; the side latch holds the complement: side 0
        out (side),a
        ld a,NOT 00h                    ; RESTORE
        out (cmd),a
        call ready
        ld a,NOT 3                      ; the data register holds the track to seek
        out (data),a
        ld a,NOT 10h                    ; SEEK
        out (cmd),a
        call ready

        ld a,NOT 0F0h                   ; WRITE TRACK
        out (cmd),a
        ld a,4Eh
        ld b,80
        call fill
        ld c,1                          ; sector number
sector: ld hl,beforeNumber
        call layout
        ld a,c
        ld b,1
        call fill
        ld hl,afterNumber
        call layout
        inc c
        ld a,c
        cp 17
        jr nz,sector
gap:    ld a,4Eh                        ; until the controller has the whole track
        ld b,0
        call fill
        jr c,gap

        ld a,NOT 2
        out (sect),a
        ld a,NOT 0A0h                   ; WRITE SECTOR
        out (cmd),a
        ld b,0
        ld d,0
write:  in a,(cmd)
        cpl
        and 02h                         ; data request
        jr z,write
        ld a,d
        out (data),a
        inc d
        djnz write

        ld a,NOT 80h                    ; READ SECTOR
        out (cmd),a
        ld hl,buffer
        ld b,0
read:   in a,(cmd)
        cpl
        and 02h                         ; the data comes after the busy time
        jr z,read
        in a,(data)
        ld (hl),a
        inc hl
        djnz read
        call ready                      ; the sector is over

        ld hl,buffer
        ld b,0
        call print
        halt

; Waits until the controller is no longer busy.
ready:  in a,(cmd)
        cpl
        rrca
        jr c,ready
        ret

; Writes the track byte A to the controller B times (0: 256 times) while it is busy. Returns
; with carry set while the track goes on, clear once the controller has ended it.
fill:   ld e,a
fill1:  in a,(cmd)
        cpl
        rrca
        ret nc
        ld a,e
        cpl
        out (data),a
        djnz fill1
        ret

; Writes the track bytes of a table of count, byte pairs, up to a count of FFh.
layout: ld a,(hl)
        cp 0FFh
        ret z
        ld b,a
        inc hl
        ld a,(hl)
        inc hl
        call fill
        jr layout

; B bytes from HL to the printer (0: 256), each with a rising edge of the strobe.
print:  ld a,(hl)
        out (0FFh),a
        xor a
        out (0FEh),a
        ld a,80h
        out (0FEh),a
        inc hl
        djnz print
        ret

; A sector's part of the track around its number: gap, sync, ID address mark, track 3, side 0;
; then length code 1, CRC, gap, sync, data address mark, the data, CRC, gap.
beforeNumber:
        db 12,00h, 3,0F5h, 1,0FEh, 1,3, 1,0, 0FFh
afterNumber:
        db 1,1, 1,0F7h, 22,4Eh, 12,00h, 3,0F5h, 1,0FBh, 128,0E5h, 128,0E5h, 1,0F7h, 54,4Eh
        db 0FFh

buffer  equ 2000h
