; The documented-flags exerciser as the machine's ROMs: the machine boots through its reset,
; copies the exerciser into RAM at 0100h, gives it the two BDOS calls it makes and runs it. Its
; text goes to the printer, so PRNfile.bin holds what it prints; once it is done the processor
; halts.
;
; The exerciser (2200h bytes, 0100h-22FFh in RAM) lies in the ROM space where it runs, clear of
; the monitor ROM (MZ700a.rom), into which every reset writes the cassette traps (at 0436h,
; 0475h, 04D8h and 04F8h): its first 1000h bytes fill the character generator ROM (CGROM.fon) at
; 1000h-1FFFh, the rest lies at E000h-F1FFh in the upper ROM (9Z_504M.rom). This program fills
; the start of the monitor ROM at 0000h and the upper ROM from F200h; the exerciser's bytes are
; put in beside it at build time.

ExerciserStart  equ 0100h
ExerciserInCg   equ 1000h           ; the character generator ROM in the MZ-800 map
ExerciserLow    equ 1000h           ; bytes of it at 1000h-1FFFh
ExerciserInUpper equ 0E000h
ExerciserHigh   equ 1200h           ; bytes of it at E000h-F1FFh
Staging         equ 4100h           ; the copy in RAM while the ROMs are still mapped
BdosEntry       equ 0C000h          ; also the exerciser's stack top (read from 0006h)
CassetteTraps   equ 0436h           ; the first byte that a reset may change in the monitor ROM

        org 0000h
; The reset leaves the MZ-700 map: the monitor ROM at 0000h, RAM from 1000h.
boot:   di
        xor a
        out (0CEh),a                ; MZ-800 mode: RAM at D000h-FFFFh
        out (0E4h),a                ; MZ-800 map: monitor ROM, CG ROM at 1000h, upper ROM
        ld hl,ExerciserInCg
        ld de,Staging
        ld bc,ExerciserLow
        ldir
        ld hl,ExerciserInUpper
        ld bc,ExerciserHigh
        ldir                        ; the copy is whole at 4100h-62FFh
        jp switch

        if $ > CassetteTraps
        .error "the boot code runs into the cassette traps"
        endif

        org ExerciserInUpper + ExerciserHigh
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
