; Tavelin's free monitor for 0000h-0FFFh: the entry points, work area and commands that MZ-700
; programs rely on, written for this emulator.
;
; Assembled twice: with ENTRY_UPPER=0 it is MZ700.rom, whose reset starts the monitor; with
; ENTRY_UPPER=1 it is MZ700a.rom, whose reset jumps to the upper ROM's start-up code at E800h,
; which comes back through MONCOLD or MONBOOT.
;
; Screen: 40 x 25 cells; the cursor is (CURX, CURY). Printing converts interchange codes to
; display codes (ASCDSP), GETL converts back (DSPASC). While GETL waits for a key, the cursor
; shows as the cell's colours swapped, blinking with the 8255's blink line; the display codes
; stay as they are.
;
; Keys: ScanKeys reads rows 8, then 7 down to 0 and reports the first key down, with SHIFT and
; CTRL applied; GETKY reports each press once. Beyond the keys of the keyboard, SHIFT+INST is
; CLR and SHIFT+DEL is HOME.
;
; Tape: this machine has no tape signal. With the emulator's cassette patch the four routines
; at 0436h, 0475h, 04D8h and 04F8h are traps that move whole files; without it they wait for
; BREAK (writing) or SHIFT+BREAK (reading) and report a break.

        include "machine.inc"

; Stops the assembly when the code before a fixed address has grown into it.
FIXED   MACRO address
        IF $ > address
        .ERROR code overruns a fixed address
        ENDIF
        ds address - $
        ENDM

HALFDAY equ 43200               ; seconds in half a day, counted by 8253 counter 2
LINERATE equ 15611              ; 8253 counter 1 input (the line rate) per second
BELLCOUNT equ 1260              ; 1,108,800 Hz / 880 Hz
BELLMS  equ 100
CLICKCOUNT equ 554              ; 2 kHz
CLICKMS equ 3
REPEATDELAY equ 50              ; key polls (about 10 ms each) before a held key repeats
REPEATRATE equ 6
NOTEGAP equ 10                  ; milliseconds of silence that end each note
DUMPLINES equ 16                ; lines of a dump without an end address

; Work area of this monitor beside the one that programs know.
GETLBUF equ 100Ch               ; 2 bytes: GETL's buffer
NOTELEN equ 100Eh               ; the current note length digit

; ---------------------------------------------------------------------------------------------
; Entry points.

        org 0000h
        IF ENTRY_UPPER
        jp 0E800h
        ELSE
        jp Cold
        ENDIF
        jp GetLine              ; 0003h GETL
        jp LineFeed             ; 0006h LETNL
        jp LineFeedIfNeeded     ; 0009h NL
        jp PrintBlank           ; 000Ch PRNTS
        jp PrintTab             ; 000Fh PRNTT
        jp PrintChar            ; 0012h PRNT
        jp PrintText            ; 0015h MSG
        jp PrintTextShown       ; 0018h MSGX
        jp GetKey               ; 001Bh GETKY
        jp BreakKey             ; 001Eh BRKEY
        jp WriteHeader          ; 0021h WRINF
        jp WriteData            ; 0024h WRDAT
        jp ReadHeader           ; 0027h RDINF
        jp ReadData             ; 002Ah RDDAT
        jp Verify               ; 002Dh VERFY
        jp Melody               ; 0030h MELDY
        jp TimeSet              ; 0033h TIMST
        FIXED 0038h
        jp TIMERVEC             ; 0038h RST 38h
        jp TimeRead             ; 003Bh TIMRD
        jp Bell                 ; 003Eh BELL
        jp Tempo                ; 0041h XTEMP
        jp ToneStart            ; 0044h MSTA
        jp ToneStop             ; 0047h MSTP
        jp Cold                 ; 004Ah MONCOLD
        jp BootCommand          ; 004Dh MONBOOT

; ---------------------------------------------------------------------------------------------
; Cold start. IY holds the command line to run after the banner, or 0.

Cold:   di
        im 1
        ld sp,STACK
        ld iy,0
ColdWithCommand:
        ld a,(0E800h)           ; an expansion ROM at E800h begins with 00h and takes over
        or a
        jp z,0E800h
        ld hl,PPICTL
        ld (hl),8Ah             ; A out (key row), B in (key data), C low out, C high in
        ld (hl),07h             ; motor switch high
        ld (hl),05h             ; counter 2 interrupt on
        ld hl,WORK
        ld de,WORK+1
        ld bc,WORKSIZE-1
        ld (hl),0
        ldir
        ld a,0C3h               ; JP TimerInterrupt
        ld (TIMERVEC),a
        ld hl,TimerInterrupt
        ld (TIMERVEC+1),hl
        ld a,4
        ld (TEMPO),a
        call ToneStop
        xor a
        ld d,a
        ld e,a
        call TimeSet            ; 0 AM; enables interrupts
        call ClearScreen
        ld de,Banner
        call PrintText
        call Bell
        push iy
        pop de
        ld a,d
        or e
        jp nz,RunCommand

        FIXED CMDLOOP
; The command loop: programs end here with JP 00ADh.
CommandLoop:
        ld sp,STACK
        call LineFeedIfNeeded
        ld a,'*'
        call PrintChar
        ld de,LINEBUF
        call GetLine
; Runs the command line in LINEBUF: blanks and the "*" prompt before the letter are skipped.
Execute:
        ld hl,LINEBUF
_skip:  ld a,(hl)
        cp '*'
        jr z,_blank
        cp ' '
        jr nz,_letter
_blank: inc hl
        jr _skip
_letter:
        cp 0Dh
        jr z,CommandLoop
        cp 1Bh                  ; SHIFT+BREAK
        jr z,CommandLoop
        inc hl
        ex de,hl                ; DE: the arguments
        ld b,a
        ld hl,Commands
_find:  ld a,(hl)
        or a
        jr z,CommandError
        inc hl
        cp b
        jr z,_found
        inc hl
        inc hl
        jr _find
_found: ld a,(hl)
        inc hl
        ld h,(hl)
        ld l,a
        push hl
        ex de,hl                ; HL: the arguments
        ret

CommandError:
        ld de,QuestionText
        call PrintText
        jr CommandLoop

Commands:
        db 'L'
        dw CmdLoad
        db 'S'
        dw CmdSave
        db 'V'
        dw CmdVerify
        db 'M'
        dw CmdModify
        db 'D'
        dw CmdDump
        db 'J'
        dw CmdJump
        db 'B'
        dw CmdClick
        db 0

; MONBOOT: the cold start, then the command line at DE as if typed at the prompt.
BootCommand:
        di
        im 1
        ld sp,STACK
        push de
        pop iy
        jp ColdWithCommand

RunCommand:
        push de
        call LineFeedIfNeeded
        ld a,'*'
        call PrintChar
        call PrintText
        call LineFeed
        pop hl
        ld de,LINEBUF
_copy:  ld a,(hl)
        ld (de),a
        inc hl
        inc de
        cp 0Dh
        jr nz,_copy
        jp Execute

; ---------------------------------------------------------------------------------------------
; Commands. Each starts with HL on the text after its letter and ends at the command loop.

; Jaaaa: jumps to aaaa; a RET there comes back to the command loop.
CmdJump:
        call HexWord
        jr c,CommandError
        ex de,hl
        ld de,CommandLoop
        push de
        jp (hl)

; B: key click on or off.
CmdClick:
        ld hl,CLICK
        ld a,(hl)
        xor 1
        ld (hl),a
        jp CommandLoop

; Dssss[eeee]: 8 bytes a line, in hex and as characters, from ssss to the line holding eeee
; (16 lines without eeee). SHIFT+BREAK stops it.
CmdDump:
        call HexWord
        jr c,CommandError
        push de
        call SkipBlanks
        ld bc,DUMPLINES
        cp 0Dh
        jr z,_lines
        call HexWord
        jr c,CommandError
        pop hl
        push hl
        ex de,hl
        or a
        sbc hl,de               ; end - start
        jr nc,_count
        ld hl,0                 ; an end before the start shows one line
_count: srl h
        rr l
        srl h
        rr l
        srl h
        rr l
        inc hl
        ld b,h
        ld c,l
_lines: ld (LINECOUNT),bc
        pop hl
_line:  call DumpLine
        call BreakKey
        jp z,CommandLoop
        ld bc,(LINECOUNT)
        dec bc
        ld (LINECOUNT),bc
        ld a,b
        or c
        jr nz,_line
        jp CommandLoop

; One dump line from HL: "aaaa xx xx xx xx xx xx xx xx cccccccc"; HL moves on by 8.
DumpLine:
        call PrintHexWord
        call PrintBlankRaw
        push hl
        ld b,8
_hex:   ld a,(hl)
        call PrintHexByte
        call PrintBlankRaw
        inc hl
        djnz _hex
        pop hl
        ld b,8
_char:  ld a,(hl)
        call ToDisplay
        cp 0F0h
        jr nz,_put
        ld a,2Eh                ; "." for a code with nothing to show
_put:   call PutDisplay
        inc hl
        djnz _char
        jp LineFeedRaw

; Maaaa: shows "aaaa xx " and takes the edited line: the address at its start and the last byte
; value on it. A value that differs from memory is written, and the next address follows.
; SHIFT+BREAK ends.
CmdModify:
        call HexWord
        jp c,CommandError
        ex de,hl
_show:  call PrintHexWord
        call PrintBlankRaw
        ld a,(hl)
        call PrintHexByte
        call PrintBlankRaw
        ld de,LINEBUF
        call GetLine
        ld a,(de)
        cp 1Bh
        jp z,CommandLoop
        push hl
        ex de,hl
        call HexWord
        jr c,_again
        push de
        ld d,0                  ; D: a value was found; E: the last value
_value: call SkipBlanks
        cp 0Dh
        jr z,_end
        call HexValue
        jr c,_bad
        ld e,a
        ld d,1
        jr _value
_end:   ld a,d
        or a
        jr z,_bad
        ld a,e
        pop hl
        pop de
        cp (hl)
        jr z,_same
        ld (hl),a
_same:  inc hl
        jr _show
_bad:   pop de
_again: pop hl
        jr _show

; L: reads a header and its data; runs the program when its start is at 1200h or above.
CmdLoad:
        call ReadHeader
        jr c,TapeError
        ld de,LoadingText
        call PrintText
        call PrintName
        call LineFeedRaw
        call ReadData
        jr c,TapeError
        ld hl,(HDREXADR)
        ld de,PROGRAMS
        or a
        sbc hl,de
        jp c,CommandLoop
        add hl,de
        ld de,CommandLoop
        push de
        jp (hl)

; The message for a tape routine's failure in A: 1 a bad block, 2 a break.
TapeError:
        ld de,BreakText
        cp 1
        jr nz,_show
        ld de,TapeErrorText
_show:  call PrintText
        jp CommandLoop

; V: compares the tape's next block with memory.
CmdVerify:
        call Verify
        jr c,TapeError
        ld de,OkText
        call PrintText
        jp CommandLoop

; Sssss eeee xxxx: asks for a name and writes ssss-eeee as a program (type 01) started at xxxx.
CmdSave:
        call HexWord
        jp c,CommandError
        push de
        call HexWord
        jp c,CommandError
        push de
        call HexWord
        jp c,CommandError
        pop hl                  ; end
        pop bc                  ; start
        push bc
        push de                 ; exec
        or a
        sbc hl,bc
        jp c,CommandError
        inc hl
        push hl                 ; size
        ld de,FilenameText
        call PrintText
        ld de,LINEBUF
        call GetLine
        ld a,(de)
        cp 1Bh
        jp z,CommandLoop
        ld hl,HEADER
        ld b,128
_clear: ld (hl),0
        inc hl
        djnz _clear
        ld a,1
        ld (HDRTYPE),a
        ld hl,LINEBUF           ; the name follows the prompt when the line still holds it
        ld de,FilenameText
_prompt:
        ld a,(de)
        cp ' '
        jr z,_name
        cp (hl)
        jr nz,_whole
        inc hl
        inc de
        jr _prompt
_whole: ld hl,LINEBUF
_name:  call SkipBlanks
        ld de,HDRNAME
        ld b,16
_char:  ld a,(hl)
        cp 0Dh
        jr z,_pad
        ld (de),a
        inc hl
        inc de
        djnz _char
_pad:   inc b                   ; the rest of the 17 bytes: 0Dh
        ld a,0Dh
_fill:  ld (de),a
        inc de
        djnz _fill
        pop hl
        ld (HDRSIZE),hl
        pop hl
        ld (HDREXADR),hl
        pop hl
        ld (HDRDTADR),hl
        call WriteHeader
        jp c,TapeError
        ld de,WritingText
        call PrintText
        call PrintName
        call LineFeedRaw
        call WriteData
        jp c,TapeError
        jp CommandLoop

; Prints the header's name, up to 16 characters, control codes shown.
PrintName:
        ld hl,HDRNAME
        ld b,16
_char:  ld a,(hl)
        cp 0Dh
        ret z
        call PrintShown
        inc hl
        djnz _char
        ret

; ---------------------------------------------------------------------------------------------
; Hexadecimal text.

SkipBlanks:
        ld a,(hl)
        cp ' '
        ret nz
        inc hl
        jr SkipBlanks

; DE = four hex digits at HL, after blanks; C set when there are none.
HexWord:
        call SkipBlanks
        call HexPair
        ret c
        ld d,a
        call HexPair
        ret c
        ld e,a
        ret

; A = two hex digits at HL; C set when there are none. Uses C.
HexPair:
        call HexDigit
        ret c
        rlca
        rlca
        rlca
        rlca
        ld c,a
        call HexDigit
        ret c
        or c
        ret

; A = one or two hex digits at HL, followed by a blank or the end of the line.
HexValue:
        call HexDigit
        ret c
        ld c,a
        ld a,(hl)
        cp ' '+1
        jr c,_done
        call HexDigit
        ret c
        ld b,a
        ld a,c
        rlca
        rlca
        rlca
        rlca
        or b
        ld c,a
        ld a,(hl)
        cp ' '+1
        ccf
        ret c
_done:  ld a,c
        or a
        ret

; A = the value of the hex digit at HL, HL past it; C set (HL kept) when it is none.
HexDigit:
        ld a,(hl)
        sub '0'
        jr c,_bad
        cp 10
        jr c,_ok
        sub 'A'-'0'
        jr c,_bad
        cp 6
        jr nc,_bad
        add a,10
_ok:    inc hl
        or a
        ret
_bad:   scf
        ret

PrintHexWord:
        ld a,h
        call PrintHexByte
        ld a,l
PrintHexByte:
        push af
        rrca
        rrca
        rrca
        rrca
        call PrintHexDigit
        pop af
PrintHexDigit:
        and 0Fh
        add a,'0'
        cp '9'+1
        jr c,_print
        add a,'A'-'9'-1
_print: jp PrintRaw

; ---------------------------------------------------------------------------------------------
; Tape. The entry points call the bodies at the patched addresses; A = 2 stands for a
; break when a patched body reports a failure in the carry alone.

        FIXED 0436h
WriteHeaderBody:
        jp WaitRecorder

WriteHeader:
        ld a,2
        call WriteHeaderBody
        ret c
        xor a
        ret

WriteData:
        ld a,2
        call WriteDataBody
        ret c
        xor a
        ret

; No recorder takes a signal: waits until BREAK cancels. C = 1, A = 2.
WaitRecorder:
        ld a,0F8h
        ld (KEYROW),a
        ld a,(KEYDATA)
        rlca
        jr nc,TapeBreak
        call Delay10
        jr WaitRecorder

        FIXED 0475h
WriteDataBody:
        jp WaitRecorder

ReadHeader:
        ld a,2
        call ReadHeaderBody
        ret c
        xor a
        ret

ReadData:
        ld a,2
        call ReadDataBody
        ret c
        xor a
        ret

Verify: call WaitTapeSignal
        ret c
        xor a
        ret

; No tape signal comes: waits until SHIFT+BREAK cancels. C = 1, A = 2.
WaitTapeSignal:
        call BreakKey
        jr z,TapeBreak
        call Delay10
        jr WaitTapeSignal

TapeBreak:
        ld a,2
        scf
        ret

        FIXED 04D8h
ReadHeaderBody:
        jp WaitTapeSignal
        FIXED 04F8h
ReadDataBody:
        jp WaitTapeSignal

; ---------------------------------------------------------------------------------------------
; Printing. The public entries keep the registers; the Raw ones may change A, BC, DE and HL.

PrintChar:
        push af
        push bc
        push de
        push hl
        call PrintRaw
        jr PopAll

PrintBlank:
        push af
        push bc
        push de
        push hl
        call PrintBlankRaw
        jr PopAll

LineFeed:
        push af
        push bc
        push de
        push hl
        call LineFeedRaw
PopAll: pop hl
        pop de
        pop bc
        pop af
        ret

LineFeedIfNeeded:
        push af
        ld a,(CURX)
        or a
        call nz,LineFeed
        pop af
        ret

; Blanks up to the next column that is a multiple of 10.
PrintTab:
        push af
_blank: call PrintBlank
        ld a,(CURX)
_mod:   or a
        jr z,_done
        sub 10
        jr nc,_mod
        jr _blank
_done:  pop af
        ret

; MSG: the text at DE up to 0Dh; control codes act.
PrintText:
        push af
        push bc
        push de
        push hl
_char:  ld a,(de)
        cp 0Dh
        jr z,PopAll
        push de
        call PrintRaw
        pop de
        inc de
        jr _char

; MSGX: as MSG, control codes shown as characters.
PrintTextShown:
        push af
        push bc
        push de
        push hl
_char:  ld a,(de)
        cp 0Dh
        jr z,PopAll
        call PrintShown
        inc de
        jr _char

PrintBlankRaw:
        ld a,' '
; Prints A: 0Dh starts a new line, 11h-16h move the cursor, clear the screen; other codes print
; their display code, unless they have none.
PrintRaw:
        cp 0Dh
        jr z,LineFeedRaw
        cp KCURDOWN
        jr c,PrintShown
        cp KCLR+1
        jr nc,PrintShown
        sub KCURDOWN
        add a,a
        ld e,a
        ld d,0
        ld hl,ControlCodes
        add hl,de
        ld a,(hl)
        inc hl
        ld h,(hl)
        ld l,a
        jp (hl)

ControlCodes:
        dw CursorDown, CursorUp, CursorRight, CursorLeft, Home, ClearScreen

; Prints A as its display code, control codes included. Keeps BC DE HL.
PrintShown:
        call ToDisplay
        cp 0F0h
        ret z
; Puts display code A at the cursor and moves the cursor on. Keeps BC DE HL.
PutDisplay:
        push hl
        call CursorCell
        ld (hl),a
        pop hl
CursorRight:
        ld a,(CURX)
        inc a
        cp COLS
        jr nc,_wrap
        ld (CURX),a
        ret
_wrap:  xor a
        ld (CURX),a
CursorDown:
        ld a,(CURY)
        inc a
        cp ROWS
        jr nc,Scroll
        ld (CURY),a
        ret

LineFeedRaw:
        xor a
        ld (CURX),a
        jr CursorDown

CursorUp:
        ld a,(CURY)
        or a
        ret z
        dec a
        ld (CURY),a
        ret

CursorLeft:
        ld a,(CURX)
        or a
        jr z,_up
        dec a
        ld (CURX),a
        ret
_up:    ld a,(CURY)
        or a
        ret z
        dec a
        ld (CURY),a
        ld a,COLS-1
        ld (CURX),a
        ret

Home:   xor a
        ld (CURX),a
        ld (CURY),a
        ret

; The screen moves up a line; the bottom line is blank. Keeps BC DE HL.
Scroll: push bc
        push de
        push hl
        ld hl,VRAM+COLS
        ld de,VRAM
        ld bc,COLS*(ROWS-1)
        ldir
        xor a
        call FillLine
        ld hl,ATTRS+COLS
        ld de,ATTRS
        ld bc,COLS*(ROWS-1)
        ldir
        ld a,SCREENCOLOUR
        call FillLine
        pop hl
        pop de
        pop bc
        ret

FillLine:
        ld b,COLS
_cell:  ld (de),a
        inc de
        djnz _cell
        ret

; Blank screen in the monitor's colours, cursor home. Keeps BC DE HL.
ClearScreen:
        push bc
        push de
        push hl
        ld hl,VRAM
        ld bc,800h
        xor a
        call Fill
        ld hl,ATTRS
        ld bc,800h
        ld a,SCREENCOLOUR
        call Fill
        pop hl
        pop de
        pop bc
        jr Home

; BC bytes at HL become A.
Fill:   ld (hl),a
        ld d,h
        ld e,l
        inc de
        dec bc
        ldir
        ret

; HL = the text screen cell of the start of the cursor's line. Keeps BC DE.
LineCell:
        push de
        ld a,(CURY)
        ld l,a
        ld h,0
        add hl,hl
        add hl,hl
        add hl,hl
        ld d,h
        ld e,l
        add hl,hl
        add hl,hl
        add hl,de               ; 40 * y
        ld de,VRAM
        add hl,de
        pop de
        ret

; HL = the text screen cell under the cursor. Keeps A BC DE.
CursorCell:
        push af
        call LineCell
        ld a,(CURX)
        add a,l
        ld l,a
        jr nc,_done
        inc h
_done:  pop af
        ret

ToDisplay:
        push hl
        ld h,ASCDSP/256
        ld l,a
        ld a,(hl)
        pop hl
        ret

ToAscii:
        push hl
        ld h,DSPASC/256
        ld l,a
        ld a,(hl)
        pop hl
        ret

; ---------------------------------------------------------------------------------------------
; Keyboard.

; BRKEY: Z when SHIFT and BREAK are both down.
BreakKey:
        ld a,0F8h
        ld (KEYROW),a
        ld a,(KEYDATA)
        and 81h
        ret

; GETKY: A = the key pressed since the last call, 0 when none; each press is reported once.
GetKey: push hl
        call ScanKeys
        ld hl,KEYLAST
        cp (hl)
        jr z,_same
        ld (hl),a
        pop hl
        or a
        ret
_same:  xor a
        pop hl
        ret

; A = the interchange code of the first key down (rows 8, 7 ... 0, bit 7 first), with SHIFT
; and CTRL applied; 0 when no key is down. Row 8 is read again after the rows: when SHIFT or
; CTRL went down or up in between, the scan starts again, so that a key pressed together with
; SHIFT never shows without it. Keeps BC DE HL.
ScanKeys:
        push bc
        push de
        push hl
_scan:  call ReadRow8
        ld e,a
        ld a,KBREAK
        bit 7,e
        jr nz,_done
        ld b,7
_row:   ld a,b
        or 0F0h
        ld (KEYROW),a
        ld a,(KEYDATA)
        cpl
        or a
        jr nz,_found
        dec b
        jp p,_row
        call ReadRow8
        cp e
        jr nz,_scan
        xor a
        jr _done
_found: ld d,a
        call ReadRow8
        cp e
        jr nz,_scan
        ld a,d
        ld c,0
_bit:   rla
        jr c,_key
        inc c
        jr _bit
_key:   ld a,b
        add a,a
        add a,a
        add a,a
        add a,c
        bit 0,e
        jr z,_table
        add a,64                ; the shifted half of the table
_table: ld l,a
        ld h,KeyCodes/256
        ld a,(hl)
        bit 6,e
        jr z,_done
        cp 40h                  ; CTRL: 40h-5Fh become 00h-1Fh
        jr c,_done
        cp 60h
        jr nc,_done
        and 1Fh
_done:  pop hl
        pop de
        pop bc
        ret

; A = the keys of row 8 that are down (BREAK bit 7, CTRL bit 6, SHIFT bit 0).
ReadRow8:
        ld a,0F8h
        ld (KEYROW),a
        ld a,(KEYDATA)
        cpl
        ret

; GETL's key: waits for a key, blinking the cursor; a held key repeats. A = the key, 1Bh for
; SHIFT+BREAK. The cursor is hidden on return. Keeps DE.
KeyWait:
_poll:  call BlinkCursor
        call ScanKeys
        ld hl,KEYLAST
        cp (hl)
        jr nz,_new
        or a
        jr z,_idle
        cp KBREAK
        jr z,_idle
        ld hl,(REPCOUNT)
        dec hl
        ld (REPCOUNT),hl
        ld a,h
        or l
        jr nz,_idle
        ld hl,REPEATRATE
        ld (REPCOUNT),hl
        ld a,(KEYLAST)
        jr _key
_new:   ld (hl),a
        or a
        jr z,_idle
        ld hl,REPEATDELAY
        ld (REPCOUNT),hl
        cp KBREAK
        jr nz,_key
        call BreakKey
        jr nz,_idle
        ld a,1Bh
_key:   push af
        call HideCursor
        call Click
        pop af
        ret
_idle:  call Delay10
        jr _poll

; The cursor shows while the blink line (E002h bit 6) is high.
BlinkCursor:
        ld a,(PPIC)
        rlca
        rlca
        and 1
        ld hl,CURSHOWN
        cp (hl)
        ret z
        jr SwapCursor

HideCursor:
        ld a,(CURSHOWN)
        or a
        ret z
        xor a
; Records the cursor as shown (A = 1) or hidden (0) and swaps its cell's foreground and
; background colours. Keeps DE.
SwapCursor:
        ld (CURSHOWN),a
        call CursorCell
        set 3,h                 ; D000h + cell -> D800h + cell
        ld a,(hl)
        ld c,a
        and 88h
        ld b,a
        ld a,c
        rrca
        rrca
        rrca
        rrca
        and 77h
        or b
        ld (hl),a
        ret

Click:  ld a,(CLICK)
        or a
        ret z
        ld hl,CLICKCOUNT
        call ToneOn
        ld hl,CLICKMS
        call DelayMs
        jp ToneStop

; GETL: the edited line at DE, see above.
GetLine:
        push af
        push bc
        push de
        push hl
        ld (GETLBUF),de
_key:   call KeyWait
        cp KCR
        jr z,_take
        cp 1Bh
        jr z,_break
        cp KDEL
        jr z,_delete
        cp KINST
        jr z,_insert
        cp KALPHA               ; ALPHA, GRAPH and BREAK do nothing here
        jr c,_print
        cp KBREAK+1
        jr c,_key
_print: call PrintRaw
        jr _key

; DEL: the character left of the cursor goes, the rest of the line moves left.
_delete:
        ld a,(CURX)
        or a
        jr z,_key
        dec a
        ld (CURX),a
        call CursorCell
        ld d,h
        ld e,l
        inc hl
        ld c,a
        ld a,COLS-1
        sub c
        ld c,a
        ld b,0
        ldir
        xor a
        ld (de),a
        jr _key

; INST: a blank at the cursor, the rest of the line moves right; its last character goes.
_insert:
        call CursorCell
        ld a,(CURX)
        ld c,a
        ld a,COLS-1
        sub c
        jr z,_blank
        push hl
        ld c,a
        ld b,0
        add hl,bc
        ld d,h
        ld e,l
        dec hl
        lddr
        pop hl
_blank: ld (hl),0
        jr _key

; CR: the cursor's line in interchange codes, trailing blanks dropped, then 0Dh.
_take:  call LineCell
        ld de,(GETLBUF)
        ld b,COLS
_conv:  ld a,(hl)
        call ToAscii
        ld (de),a
        inc hl
        inc de
        djnz _conv
        ld b,COLS
_trim:  dec de
        ld a,(de)
        cp ' '
        jr nz,_kept
        djnz _trim
        jr _end
_kept:  inc de
_end:   ld a,0Dh
        ld (de),a
        call LineFeedRaw
        jp PopAll

_break: ld hl,(GETLBUF)
        ld (hl),1Bh
        inc hl
        ld (hl),0Dh
        call LineFeedRaw
        jp PopAll

; ---------------------------------------------------------------------------------------------
; Timing and sound.

; Waits HL milliseconds of 3547 T-states. Keeps all but the flags.
DelayMs:
        push af
        push bc
        push hl
_ms:    ld b,14
_short: djnz _short
        ld b,0
_long:  djnz _long
        dec hl
        ld a,h
        or l
        jr nz,_ms
        pop hl
        pop bc
        pop af
        ret

Delay10:
        push hl
        ld hl,10
        call DelayMs
        pop hl
        ret

; Counter 0 square wave with count HL on the speaker. Keeps all.
ToneOn: push af
        ld a,36h
        ld (PITCTL),a
        ld a,l
        ld (PIT0),a
        ld a,h
        ld (PIT0),a
        ld a,1
        ld (TONEGATE),a
        pop af
        ret

; MSTA
ToneStart:
        push hl
        ld hl,(TONE)
        call ToneOn
        pop hl
        ret

; MSTP
ToneStop:
        push af
        ld a,36h
        ld (PITCTL),a
        xor a
        ld (TONEGATE),a
        pop af
        ret

; BELL
Bell:   push hl
        ld hl,BELLCOUNT
        call ToneOn
        ld hl,BELLMS
        call DelayMs
        call ToneStop
        pop hl
        ret

; XTEMP: A = 1 (slow) to 7 (fast).
Tempo:  push af
        or a
        jr nz,_low
        inc a
_low:   cp 8
        jr c,_set
        ld a,7
_set:   ld (TEMPO),a
        pop af
        ret

; MELDY: plays the notes at DE up to 0Dh or C8h. A note is [+|-][#]letter[digit]: + one octave
; up, - one down, # a semitone up, C D E F G A B or R (a rest), and a length digit that holds
; until the next one (0 1/32, 1 1/16, 2 3/32, 3 1/8, 4 3/16, 5 1/4, 6 3/8, 7 1/2, 8 3/4, 9
; whole). Other characters are skipped. C set when SHIFT+BREAK stopped it.
Melody: push bc
        push de
        push hl
        ld a,5
        ld (NOTELEN),a
_note:  ld a,(de)
        cp 0Dh
        jp z,_end
        cp 0C8h
        jp z,_end
        call BreakKey
        jp z,_break
        ld bc,0                 ; B: semitone up; C: 1 octave up, 2 octave down
_prefix:
        ld a,(de)
        cp 0Dh
        jp z,_end
        cp 0C8h
        jp z,_end
        inc de
        cp '+'
        jr nz,_down
        ld c,1
        jr _prefix
_down:  cp '-'
        jr nz,_sharp
        ld c,2
        jr _prefix
_sharp: cp '#'
        jr nz,_letter
        ld b,1
        jr _prefix
_letter:
        cp 'R'
        jr z,_rest
        sub 'A'
        jp c,_note
        cp 7
        jp nc,_note
        ld hl,Semitones
        add a,l
        ld l,a
        jr nc,_st
        inc h
_st:    ld a,(hl)
        add a,b
        add a,a
        ld hl,NoteCounts
        add a,l
        ld l,a
        jr nc,_nc
        inc h
_nc:    ld a,(hl)
        inc hl
        ld h,(hl)
        ld l,a
        ld a,c
        cp 1
        jr nz,_low
        srl h
        rr l
        jr _play
_low:   cp 2
        jr nz,_play
        add hl,hl
_play:  call ToneOn
        call NoteLength
        ld bc,NOTEGAP
        or a
        sbc hl,bc
        call DelayMs
        call ToneStop
        ld h,b
        ld l,c
        call DelayMs
        jp _note
_rest:  call NoteLength
        call DelayMs
        jp _note
_end:   call ToneStop
        pop hl
        pop de
        pop bc
        or a
        ret
_break: call ToneStop
        pop hl
        pop de
        pop bc
        scf
        ret

; HL = the milliseconds of the note; takes a length digit at DE.
NoteLength:
        ld a,(de)
        sub '0'
        jr c,_keep
        cp 10
        jr nc,_keep
        ld (NOTELEN),a
        inc de
_keep:  ld hl,LengthUnits
        ld a,(NOTELEN)
        add a,l
        ld l,a
        jr nc,_units
        inc h
_units: ld b,(hl)               ; 1/32 notes
        ld hl,UnitMs-1
        ld a,(TEMPO)
        add a,l
        ld l,a
        jr nc,_unit
        inc h
_unit:  ld a,(hl)
        ld hl,0
        ld c,a
        push de
        ld d,0
        ld e,c
_mul:   add hl,de
        djnz _mul
        pop de
        ret

Semitones:
        db 9, 11, 0, 2, 4, 5, 7  ; A B C D E F G
; Counter 0 counts for C to B of the middle octave, and the C above: 1,108,800 Hz over the
; note's frequency (A = 440 Hz).
NoteCounts:
        dw 4238, 4000, 3776, 3564, 3364, 3175, 2997, 2829, 2670, 2520, 2379, 2245, 2119
LengthUnits:
        db 1, 2, 3, 4, 6, 8, 12, 16, 24, 32
; Milliseconds of a 1/32 note at tempo 1 to 7: a quarter note lasts 2 s / tempo.
UnitMs:
        db 250, 125, 83, 62, 50, 42, 36

; TIMST: A = 0 AM / 1 PM, DE = seconds. Counter 1 turns the line rate into seconds, counter 2
; counts down the seconds left in the half day; its end interrupts (TimerInterrupt).
TimeSet:
        di
        push af
        push de
        push hl
        and 1
        ld (AMPM),a
        ld hl,HALFDAY-1
        or a
        sbc hl,de
        jr nc,_count
        ex de,hl                ; a time past the half day: the other half
        ld de,HALFDAY
        or a
        sbc hl,de
        ex de,hl
        ld a,(AMPM)
        xor 1
        ld (AMPM),a
_count: ld a,74h                ; counter 1: mode 2, low then high byte
        ld (PITCTL),a
        ld hl,LINERATE
        ld a,l
        ld (PIT1),a
        ld a,h
        ld (PIT1),a
        ld a,0B0h               ; counter 2: mode 0, low then high byte
        ld (PITCTL),a
        ld hl,HALFDAY
        or a
        sbc hl,de
        ld a,l
        ld (PIT2),a
        ld a,h
        ld (PIT2),a
        pop hl
        pop de
        pop af
        ei
        ret

; TIMRD: A = 0 AM / 1 PM, DE = seconds. Keeps BC HL. Interrupts stay on: the machine drops an
; interrupt request that comes while they are off, and a dropped noon would lose the half day.
; The reading is taken again until two counter readings and the half day agree, so neither a
; count nor the interrupt handler between the bytes can spoil it.
TimeRead:
        push hl
        push bc
_read:  ld a,(AMPM)
        push af
        call ReadCounter2
        ld b,h
        ld c,l
        call ReadCounter2
        pop af
        or a
        sbc hl,bc
        jr nz,_read
        ld hl,AMPM
        cp (hl)
        jr nz,_read
        ld hl,HALFDAY
        or a
        sbc hl,bc
        ex de,hl
        pop bc
        pop hl
        ret

ReadCounter2:
        ld a,80h                ; latch counter 2
        ld (PITCTL),a
        ld a,(PIT2)
        ld l,a
        ld a,(PIT2)
        ld h,a
        ret

; The half day is over: the other half begins.
TimerInterrupt:
        push af
        ld a,(AMPM)
        xor 1
        ld (AMPM),a
        ld a,0B0h
        ld (PITCTL),a
        ld a,HALFDAY & 0FFh
        ld (PIT2),a
        ld a,HALFDAY / 256
        ld (PIT2),a
        pop af
        ei
        reti


; ---------------------------------------------------------------------------------------------
; Texts, ending 0Dh.

Banner: db "** TAVELIN MONITOR **", 0Dh
QuestionText:
        db "?", 0Dh
LoadingText:
        db "LOADING ", 0Dh
WritingText:
        db "WRITING ", 0Dh
FilenameText:
        db "FILENAME? ", 0Dh
OkText: db "OK", 0Dh
BreakText:
        db "BREAK", 0Dh
TapeErrorText:
        db "TAPE ERROR", 0Dh

; ---------------------------------------------------------------------------------------------
; Tables, each on a page of its own.

        FIXED 0D00h
; The key codes of the matrix, row 0 to 7, bit 7 first in each row; then the same with SHIFT.
KeyCodes:
        db 00h, KGRAPH, 00h, KALPHA, 00h, ';', ':', KCR                 ; row 0
        db 'Y', 'Z', '@', '[', ']', 00h, 00h, 00h                        ; row 1
        db 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X'                        ; row 2
        db 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'                        ; row 3
        db 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'                        ; row 4
        db '1', '2', '3', '4', '5', '6', '7', '8'                        ; row 5
        db 5Ch, 5Eh, '-', ' ', '0', '9', ',', '.'                        ; row 6
        db KINST, KDEL, KCURUP, KCURDOWN, KCURRIGHT, KCURLEFT, '?', '/' ; row 7
        db 00h, KGRAPH, 00h, KALPHA, 00h, '+', '*', KCR
        db 0BDh, 0A2h, '@', 0BEh, 0C0h, 00h, 00h, 00h                    ; y z @ { }
        db 0A0h, 9Dh, 0A4h, 96h, 0A5h, 0ABh, 0A3h, 9Bh                   ; q r s t u v w x
        db 0A6h, 0AFh, 0A9h, 0B8h, 0B3h, 0B0h, 0B7h, 9Eh                 ; i j k l m n o p
        db 0A1h, 9Ah, 9Fh, 9Ch, 92h, 0AAh, 97h, 98h                      ; a b c d e f g h
        db '!', 22h, '#', '$', '%', '&', 27h, '('
        db 5Ch, 5Eh, '=', ' ', '0', ')', '<', '>'
        db KCLR, KHOME, KCURUP, KCURDOWN, KCURRIGHT, KCURLEFT, '?', '/'

        FIXED 0E00h
        include "charset.inc"
        FIXED 1000h
