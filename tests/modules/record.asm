; Appends every call block it receives to its output file, unchanged, and
; answers 0, except:
;   STOP_AT / STOP_VALUE  answer STOP_VALUE for the board of index STOP_AT
;   FINISH_VALUE          answer this to the finishing call
;   PLAIN_RETF            return with RETF instead of RETF 4
; The block is written straight from DS:offset as the module finds them on
; entry, so the file shows what the caller passed.

%ifndef STOP_AT
%define STOP_AT 7FFFh
%endif
%ifndef STOP_VALUE
%define STOP_VALUE 0
%endif
%ifndef FINISH_VALUE
%define FINISH_VALUE 0
%endif

%include "testmod.inc"

entry:
        push bp
        mov bp, sp
        cmp byte [cs:is_open], 0
        jne .write
        push ds
        push cs
        pop ds
        call create_output
        pop ds
        jc .fail
        mov [cs:handle], ax
        mov byte [cs:is_open], 1
.write:
        mov ah, 40h
        mov bx, [cs:handle]
        mov cx, 52
        mov dx, [bp + 6]
        int 21h
        jc .fail
        cmp ax, 52
        jne .fail
        mov si, [bp + 6]
        mov ax, [si]
        cmp ax, 0FFFFh
        je .finish
        cmp ax, STOP_AT
        jne .go_on
        mov ax, STOP_VALUE
        jmp .ret
.go_on:
        xor ax, ax
        jmp .ret
.finish:
        mov ah, 3Eh
        mov bx, [cs:handle]
        int 21h
        jc .fail
        mov byte [cs:is_open], 0
        mov ax, FINISH_VALUE
        jmp .ret
.fail:
        mov ax, 1
.ret:
        pop bp
%ifdef PLAIN_RETF
        retf
%else
        retf 4
%endif

%include "testdata.inc"
is_open:        db 0
handle:         dw 0
