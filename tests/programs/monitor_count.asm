; Counts its runs at 2000h and returns to the monitor. Started at 1300h.

        org 1300h
        ld hl,2000h
        inc (hl)
        ret
