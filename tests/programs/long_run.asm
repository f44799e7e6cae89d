; A monitor ROM for long runs: pass after pass, for as long as the machine runs, it switches
; between the two modes and through the display modes, draws into the graphics VRAM and the text
; VRAM, sets the palette, switches the banks (the lock too) and checks what each shows, plays the
; PSG and the 8253 tone, writes the RAM disk and the floppy and reads them back, then prints one
; byte, the low byte of the pass count.
;
; Every pass writes the same bytes to the same places, except the pass count and the error flag:
;   RAM disk, each of the 4 banks: bytes 0-2 the count (low, high) and the error flag, bytes
;     100h-1FFh the bank number times 16 plus the byte's offset;
;   floppy, track 5 side 0 sector 1: the count, the error flag, then 3 to 255; track 6 side 0,
;     sector (count mod 16) + 1: the bytes 255 down to 0 plus the sector number.
; The error flag turns 1 when a check failed: a byte that the RAM behind a bank, the RAM disk or
; the floppy gave back was not the one written there.
;
; The floppy controller's data bus is inverting: commands and registers go to it complemented
; (NOT) and the status comes back complemented (CPL). Sector data is stored as it is written.

cmd     equ 0D8h
track   equ 0D9h
sect    equ 0DAh
data    equ 0DBh
side    equ 0DDh
banks   equ 4                           ; RAM disk banks the run is given

count   equ 7000h                       ; passes begun, 16 bits
errors  equ 7002h                       ; the error flag
buffer  equ 7100h                       ; a sector read back
bankRam equ 2000h                       ; where the bank routine runs from

        org 0000h
        di
        ld sp,8000h
        ld hl,0
        ld (count),hl
        xor a
        ld (errors),a
        ld hl,bankWork                  ; the bank routine runs from RAM that no bank hides
        ld de,bankRam
        ld bc,bankWorkEnd-bankWork
        ldir
        ld a,0FFh                       ; side 0 (the latch holds the complement)
        out (side),a
        ld a,NOT 00h                    ; RESTORE
        out (cmd),a
        call ready

pass:   ld hl,(count)
        inc hl
        ld (count),hl
        call draw800
        call draw700
        call bankRam
        call sound
        call ramDisk
        call floppy
        ld a,(count)                    ; the pass is over: print its count
        out (0FFh),a
        xor a
        out (0FEh),a
        ld a,80h
        out (0FEh),a
        jp pass

error:  ld a,1
        ld (errors),a
        ret

; MZ-800 mode, display mode (count mod 4) times 2: the VRAM at 8000h, 8000 bytes written in the
; write format of this pass and a few read back, then a palette entry.
draw800:
        ld a,(count)
        and 3
        add a,a                         ; modes 0, 2, 4, 6; bit 3 clear: MZ-800
        out (0CEh),a
        in a,(0E0h)                     ; the VRAM into the map
        ld a,(count)
        and 0Fh
        or 80h                          ; REPLACE with the pass's colour
        out (0CCh),a
        ld hl,8000h
        ld bc,8000
draw1:  ld a,l
        xor b
        ld (hl),a
        inc hl
        dec bc
        ld a,b
        or c
        jr nz,draw1
        ld a,(count)
        and 7
        out (0CDh),a                    ; a read format
        ld hl,8000h
        ld b,64
draw2:  ld a,(hl)
        inc hl
        djnz draw2
        ld a,(count)
        and 3Fh
        out (0F0h),a                    ; a palette register or the palette group
        in a,(0E1h)                     ; the RAM back at 8000h
        ret

; MZ-700 mode: the text VRAM at D000h and its colours at D800h, 1000 characters each.
draw700:
        ld a,08h
        out (0CEh),a
        out (0E4h),a                    ; the start-up map: text VRAM at D000h
        ld hl,0D000h
        ld de,0D800h
        ld bc,1000
text1:  ld a,(count)
        add a,c
        ld (hl),a
        ld a,c
        and 77h
        ld (de),a
        inc hl
        inc de
        dec bc
        ld a,b
        or c
        jr nz,text1
        ret

; The PSG: a tone on channel (count mod 3) and the noise channel, each at an attenuation of the
; pass; then the 8253 tone from counter 0, switched on and off through E008h.
sound:  ld a,(count)
        and 3
        cp 3
        jr nz,sound1
        xor a
sound1: rrca
        rrca
        rrca
        ld c,a                          ; channel in bits 6-5
        ld a,(count)
        and 0Fh
        or 80h
        or c
        out (0F2h),a                    ; latch: tone period bits 3-0
        ld a,(count+1)
        and 3Fh
        out (0F2h),a                    ; period bits 9-4
        ld a,(count)
        and 0Fh
        or 90h
        or c
        out (0F2h),a                    ; attenuation
        ld a,0E4h                       ; noise: white, rate 0
        out (0F2h),a
        ld a,0F8h                       ; noise attenuation 8
        out (0F2h),a
        ld a,01h
        ld (0E008h),a                   ; counter 0 drives the tone
        ld a,36h
        ld (0E007h),a                   ; counter 0: low then high byte, mode 3
        ld a,(count)
        ld (0E004h),a
        ld a,09h
        ld (0E004h),a
        ld a,01h
        ld (0E008h),a                   ; the tone sounds
        xor a
        ld (0E008h),a                   ; and stops
        ret

; The RAM disk: in every bank the pattern at 100h-1FFh through the E9-EB group, read back and
; checked, then the count and the error flag at 0-2 through the F8-FA group.
ramDisk:
        ld d,0                          ; bank
rd1:    ld a,d
        out (0E9h),a
        ld bc,01EBh                     ; address 0100h
        xor a
        out (c),a
        ld e,0
rd2:    ld a,d                          ; bank times 16 plus offset
        add a,a
        add a,a
        add a,a
        add a,a
        add a,e
        out (0EAh),a
        inc e
        jr nz,rd2
        ld bc,01EBh
        xor a
        out (c),a
        ld e,0
rd3:    ld a,d
        add a,a
        add a,a
        add a,a
        add a,a
        add a,e
        ld b,a
        in a,(0EAh)
        cp b
        call nz,error
        inc e
        jr nz,rd3
        in a,(0F8h)                     ; the second group from 0
        ld a,(count)
        out (0FAh),a
        ld a,(count+1)
        out (0FAh),a
        ld a,(errors)
        out (0FAh),a
        inc d
        ld a,d
        cp banks
        jr nz,rd1
        ret

; The floppy: track 5 sector 1 gets the count, the error flag and 3 to 255, and is read back and
; checked; then one sector of track 6 gets its pattern.
floppy: ld a,NOT 5
        call seek
        ld hl,buffer                    ; the sector as it is written
        ld a,(count)
        ld (hl),a
        inc l
        ld a,(count+1)
        ld (hl),a
        inc l
        ld a,(errors)
        ld (hl),a
        inc l
fd1:    ld (hl),l
        inc l
        jr nz,fd1
        ld a,NOT 1
        call writeSector
        ld a,NOT 1
        out (sect),a
        ld a,NOT 80h                    ; READ SECTOR
        out (cmd),a
        ld hl,buffer
        ld b,0
fd2:    in a,(cmd)
        cpl
        and 02h
        jr z,fd2
        in a,(data)
        cp (hl)
        call nz,error
        inc hl
        djnz fd2
        call ready

        ld a,NOT 6
        call seek
        ld a,(count)
        and 0Fh
        inc a
        ld c,a                          ; the sector number
        ld hl,buffer
fd3:    ld a,l
        cpl
        add a,c
        ld (hl),a
        inc l
        jr nz,fd3
        ld a,c
        cpl
        call writeSector
        ret

; SEEK to the track whose complement is in A.
seek:   out (data),a
        ld a,NOT 10h
        out (cmd),a
        jr ready

; WRITE SECTOR of the sector whose complement is in A, the 256 bytes from buffer.
writeSector:
        out (sect),a
        ld a,NOT 0A0h
        out (cmd),a
        ld hl,buffer
        ld b,0
ws1:    in a,(cmd)
        cpl
        and 02h
        jr z,ws1
        ld a,(hl)
        out (data),a
        inc hl
        djnz ws1
; Waits until the controller is no longer busy.
ready:  in a,(cmd)
        cpl
        rrca
        jr c,ready
        ret

; The banks, run from RAM at 2000h: only relative jumps, no calls. 0000h-1FFFh to RAM and back
; to the monitor ROM, the lock, the upper RAM and ROM, the character ROM, then the start-up
; map. Each map is checked through what it shows.
bankWork:
        out (0E0h),a                    ; 0000h-1FFFh: RAM
        ld hl,0000h
bw1:    ld (hl),l                       ; the RAM under the monitor ROM
        inc l
        jr nz,bw1
        ld hl,0000h
bw2:    ld a,(hl)
        cp l
        jr nz,bwError
        inc l
        jr nz,bw2
        out (0E2h),a                    ; 0000h: the monitor ROM again
        ld a,(0000h)
        cp 0F3h                         ; its first byte, DI
        jr nz,bwError
        out (0E5h),a                    ; the lock: OUT E0h does nothing
        out (0E0h),a
        ld a,(0000h)
        cp 0F3h
        jr nz,bwError
        out (0E6h),a
        out (0E1h),a                    ; E000h-FFFFh: RAM
        ld a,(count)
        ld (0F000h),a
        ld b,a
        ld a,(0F000h)
        cp b
        jr nz,bwError
        out (0E3h),a                    ; E000h-FFFFh: the upper ROM, the devices at E000h
        in a,(0E0h)                     ; the character ROM at 1000h, the CGRAM at C000h
        ld a,(1000h)
        in a,(0E1h)
        out (0E4h),a                    ; the start-up map
        ret
bwError:
        out (0E6h),a
        out (0E4h),a
        ld a,1
        ld (errors),a
        ret
bankWorkEnd:
