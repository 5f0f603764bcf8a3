; The header and then the two bytes FF E8 (a far call through a register,
; which has no encoding): the emulator's translator gives up on them by
; ending the whole process. 84 bytes in all.
        bits 16
        org 0

start:
        jmp near entry
        db 'Two bad bytes  '
        db 7, 'OUT.TXT'
        times 82 - ($ - $$) db 0
entry:
        db 0FFh, 0E8h
