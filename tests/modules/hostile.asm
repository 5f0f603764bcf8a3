; Misbehaves on its first call after creating its output file, so that the
; host has a file to close when it stops the module. One of:
;   LOOP       loops forever
;   DIVIDE     divides by zero
;   VIDEO      calls INT 10h
;   TERMINATE  ends itself through INT 21h/4Ch
;   FLOOD      writes 65535-byte blocks until something stops it
;   BADOP      executes an undefined opcode
;   FAR        reads far beyond the first megabyte through a 32-bit address
;   CHATTER    asks for the DOS version forever
;   REREAD     writes 64 KiB, then reads it back from the start forever
;   SELFMOD    patches the next instruction and counts, forever, all on its
;              own code page
;   CODESTORE  stores into its own code page 8 million times, then answers 0:
;              every call takes seconds, within the instruction limit
;   SLOW       the same loop on its data page, longer: a call stays just
;              under the instruction limit
; With ONCE it creates the file on its first call only, so that it can be
; called for many boards.

%include "testmod.inc"

entry:
        push cs
        pop ds
%ifdef ONCE
        cmp byte [created], 0
        jne .created
%endif
        call create_output
        jc .fail
        mov bx, ax
%ifdef ONCE
        mov byte [created], 1
.created:
%endif
%ifdef LOOP
.spin:
        jmp .spin
%elifdef DIVIDE
        xor cx, cx
        mov ax, 1
        div cx
%elifdef VIDEO
        mov ax, 0003h
        int 10h
%elifdef TERMINATE
        mov ax, 4C00h
        int 21h
%elifdef FLOOD
.more:
        mov ah, 40h
        mov cx, 0FFFFh
        xor dx, dx
        int 21h
        jc .fail
        cmp ax, cx
        je .more
%elifdef BADOP
        db 0Fh, 0FFh
%elifdef CHATTER
.again:
        mov ah, 30h
        int 21h
        jmp .again
%elifdef REREAD
        mov ah, 40h
        mov cx, 0FFFFh
        xor dx, dx
        int 21h
        jc .fail
.reread:
        mov ax, 4200h
        xor cx, cx
        xor dx, dx
        int 21h
        jc .fail
        mov ah, 3Fh
        mov cx, 0FFFFh
        mov dx, name_buffer + 100h
        int 21h
        jc .fail
        jmp .reread
%elifdef FAR
        cpu 386
        mov eax, 7FFF0000h
        mov al, [eax]
%elifdef SELFMOD
.again:
        mov byte [cs:.patch], 90h
.patch:
        nop
        inc word [cs:counter]
        jmp .again
%elifdef CODESTORE
        mov dx, 122
.outer:
        xor cx, cx
.inner:
        mov [cs:counter], al
        inc ax
        loop .inner
        dec dx
        jnz .outer
%elifdef SLOW
        mov dx, 250
.outer:
        xor cx, cx
.inner:
        mov [cs:name_buffer + 80], al
        inc ax
        loop .inner
        dec dx
        jnz .outer
%endif
        xor ax, ax
        retf 4
.fail:
        mov ax, 1
        retf 4

counter:        dw 0

%include "testdata.inc"
created:        db 0
