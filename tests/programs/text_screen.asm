; Writes an MZ-700 text screen: a monitor ROM image for the batch runner's tests. The machine
; stays in MZ-700 mode, where D000-DFFF is the text screen: character codes at D000, their
; attributes (foreground colour in bits 6-4, background in bits 2-0, second character set in
; bit 7) at D800.

        org 0000h
        di
        ld sp,4000h                     ; the stack in RAM: 0000-0FFF is this ROM
        ld hl,cells                     ; each entry: offset of the first cell, attribute,
next:   ld e,(hl)                       ; length, then the codes; offset FFFFh ends the list
        inc hl
        ld d,(hl)
        inc hl
        ld a,d
        cp 0FFh
        jr z,done
        ld c,(hl)                       ; attribute
        inc hl
        ld b,(hl)                       ; length
        inc hl
cell:   ld a,(hl)
        push hl
        ld hl,0D000h
        add hl,de
        ld (hl),a                       ; the code
        ld a,h
        add a,08h
        ld h,a
        ld (hl),c                       ; its attribute
        pop hl
        inc hl
        inc de
        djnz cell
        jr next
done:   jr done

cells:  dw 2*40+5                       ; row 2: "HELLO, WORLD" white on blue
        db 71h, 12
        db 08h, 05h, 0Ch, 0Ch, 0Fh, 2Fh, 00h, 17h, 0Fh, 12h, 0Ch, 04h
        dw 5*40                         ; row 5: "0123456789" green on red
        db 42h, 10
        db 20h, 21h, 22h, 23h, 24h, 25h, 26h, 27h, 28h, 29h
        dw 7*40+30                      ; row 7: "a+b=c?" yellow on black
        db 60h, 6
        db 81h, 6Ah, 82h, 2Bh, 83h, 49h
        dw 12*40+1                      ; row 12: two cells of the second character set
        db 0F0h, 2
        db 01h, 02h
        dw 24*40+39                     ; the last cell: "Z" black on white
        db 07h, 1
        db 1Ah
        dw 0FFFFh
