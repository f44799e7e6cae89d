; Tavelin's free upper ROM for E000h-FFFFh. In the MZ-800 set-up the monitor image's reset
; jumps to E800h; this start-up code shows a menu on the MZ-700 text screen and starts the
; free monitor either with its load command or at its prompt. It prints and reads keys through
; the monitor's entry points, after setting up the monitor's work area as its cold start does.

        include "machine.inc"

        org 0E000h
        ds 800h, 0FFh           ; E000h-E7FFh: not used (the devices answer at E000h-E008h)

; E800h. The first byte is not 00h, so the monitor's cold start does not take this for an
; expansion ROM.
Start:  di
        im 1
        ld sp,STACK
        ld hl,PPICTL
        ld (hl),8Ah             ; A out (key row), B in (key data), C low out, C high in
        ld (hl),07h
        ld (hl),05h
        ld hl,WORK
        ld de,WORK+1
        ld bc,WORKSIZE-1
        ld (hl),0
        ldir
        ld a,KCLR
        call PRNT
        ld hl,Menu
_line:  ld a,(hl)
        or a
        jr z,_choose
        ex de,hl
        call MSG
        call LETNL
        ex de,hl
_skip:  ld a,(hl)
        inc hl
        cp 0Dh
        jr nz,_skip
        jr _line

_choose:
        call GETKY
        cp 'C'
        jr z,_tape
        cp 9Fh                  ; c
        jr z,_tape
        cp 'M'
        jr z,_monitor
        cp 0B3h                 ; m
        jr z,_monitor
        call Wait10
        jr _choose

_tape:  ld de,LoadCommand
        jp MONBOOT
_monitor:
        jp MONCOLD

; About 10 ms between two looks at the keyboard.
Wait10: ld c,10
_ms:    ld b,0
_loop:  djnz _loop
        dec c
        jr nz,_ms
        ret

LoadCommand:
        db "L", 0Dh

Menu:   db "** TAVELIN MZ-800 START-UP **", 0Dh
        db 0Dh
        db "C  LOAD A TAPE PROGRAM AND RUN IT", 0Dh
        db "M  MZ-700 MONITOR", 0Dh
        db 0Dh
        db "PRESS C OR M", 0Dh
        db 0

        ds 10000h - $, 0FFh
