; The same copying loop as fill_screen_loop.asm with RAM as the target and no display set-up:
; the processor's share of that program, for the whole-machine benchmark.

        org 0000h
        di
        ld sp,1000h
        ld hl,pattern
        ld (hl),0F0h
        ld de,pattern+1
        ld bc,screen-1
        ldir
        xor a
        ld (colour),a
pass:   ld a,(colour)
        inc a
        ld (colour),a
        and 0Fh
        or 80h
        out (00h),a                     ; a port with nothing on it
        ld hl,pattern
        ld de,8000h
        ld bc,screen
        ldir
        jr pass

screen  equ 8000
colour  equ 1000h
pattern equ 2000h
