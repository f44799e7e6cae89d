; The README's MZ-700 picture: the 256 display codes of the font and the eight colours, on the
; MZ-700 text screen, printed and written by a program that the free monitor's L command loads
; from tape and starts at 1200h. The file is a whole MZF tape file: the 128-byte header, then the
; program.

PRNT    equ 0012h
MSG     equ 0015h
LETNL   equ 0006h
KCLR    equ 16h                         ; PRNT: clear the screen
VRAM    equ 0D000h                      ; display codes, 40 x 25
ATTRS   equ 0D800h                      ; colours: foreground bits 6-4, background bits 2-0
GRID    equ 3 * 40 + 4                  ; the codes: 8 rows of 32 from row 3, column 4
BARS    equ 12 * 40                     ; the colours: row 12, five cells each

        org 1200h - 128
        db 01h                          ; a machine code program
        db "MZ-700 TEXT", 0Dh
        ds 17 - 12, 0Dh
        dw finish - start, start, start    ; size, load address, start address
        ds 104, 0

start:  ld a,KCLR
        call PRNT
        ld de,title
        call MSG
        ld hl,VRAM + GRID
        ld de,ATTRS + GRID
        ld ix,rowColours
        ld c,0                          ; the display code
row:    ld b,32
code:   ld (hl),c
        ld a,(ix+0)
        ld (de),a
        inc hl
        inc de
        inc c
        djnz code
        push bc
        ld bc,8                         ; on to column 4 of the next row
        add hl,bc
        ex de,hl
        add hl,bc
        ex de,hl
        pop bc
        inc ix
        ld a,c
        or a
        jr nz,row                       ; until the code wraps after 256

        ld hl,ATTRS + BARS
        ld c,0                          ; background colour 0-7, in white
bar:    ld b,5
cell:   ld a,c
        or 70h
        ld (hl),a
        inc hl
        djnz cell
        inc c
        ld a,c
        cp 8
        jr nz,bar

        ld b,14                         ; the cursor below the bars, then the caption
down:   call LETNL
        djnz down
        ld de,caption
        call MSG
        call LETNL
        ret                             ; to the monitor's prompt

rowColours:
        db 71h, 61h, 51h, 41h, 31h, 21h, 71h, 61h
title:  db "TAVELIN: THE MZ-700 TEXT SCREEN", 0Dh
caption:
        db "256 DISPLAY CODES, 8 COLOURS", 0Dh
finish:
