; The documented-flags exerciser as the machine's ROMs: the machine boots through its reset,
; copies the exerciser into RAM at 0100h, gives it the two BDOS calls it makes and runs it. Its
; text goes to the printer, so PRNfile.bin holds what it prints; once it is done the processor
; halts.
;
; The exerciser (2200h bytes, 0100h-22FFh in RAM) lies in the ROM space where it runs: its
; first 1F00h bytes at 0100h-1FFFh, split over the monitor ROM (MZ700a.rom) and the character
; generator ROM (CGROM.fon), the rest at E000h-E2FFh in the upper ROM (9Z_504M.rom). This
; program fills 0000h-00FFh and, from F000h, the upper ROM's second half. The images are put
; together at build time.

ExerciserStart  equ 0100h
ExerciserLow    equ 1F00h           ; bytes of it at 0100h-1FFFh
ExerciserHigh   equ 0300h           ; bytes of it at E000h-E2FFh
Staging         equ 4100h           ; the copy in RAM while the ROMs are still mapped
BdosEntry       equ 0C000h          ; also the exerciser's stack top (read from 0006h)

        org 0000h
; The reset leaves the MZ-700 map: the monitor ROM at 0000h, RAM from 1000h.
boot:   di
        xor a
        out (0CEh),a                ; MZ-800 mode: RAM at D000h-FFFFh
        out (0E4h),a                ; MZ-800 map: monitor ROM, CG ROM at 1000h, upper ROM
        ld hl,ExerciserStart
        ld de,Staging
        ld bc,ExerciserLow
        ldir
        ld hl,0E000h
        ld bc,ExerciserHigh
        ldir                        ; the copy is whole at 4100h-62FFh
        jp switch

        if $ > ExerciserStart
        .error "the boot code runs into the exerciser"
        endif

        org 0F000h
; Running in the upper ROM, which stays mapped while RAM replaces the ROMs below.
switch: in a,(0E1h)                 ; RAM at 1000h-1FFFh and 8000h-BFFFh
        out (0E0h),a                ; RAM at 0000h-1FFFh
        ld hl,Staging
        ld de,ExerciserStart
        ld bc,ExerciserLow + ExerciserHigh
        ldir
        ld a,0C3h                   ; JP
        ld (0000h),a                ; the warm start: the exerciser is done
        ld hl,done
        ld (0001h),hl
        ld (0005h),a                ; the BDOS entry
        ld hl,BdosEntry
        ld (0006h),hl
        ld (BdosEntry),a
        ld hl,bdos
        ld (BdosEntry + 1),hl
        jp ExerciserStart

; C = 2: print the character in E; C = 9: print the string at DE up to '$'. Every register is
; kept.
bdos:   push af
        push de
        ld a,c
        cp 2
        jr z,char
        cp 9
        jr nz,back
string: ld a,(de)
        cp '$'
        jr z,back
        call print
        inc de
        jr string
char:   ld a,e
        call print
back:   pop de
        pop af
        ret

; A byte to the printer: latched at port FF, printed by a rising edge of the strobe.
print:  out (0FFh),a
        xor a
        out (0FEh),a
        ld a,80h
        out (0FEh),a
        ret

done:   halt
        jr done
