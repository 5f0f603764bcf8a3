; Works on the output file as it finds it and never creates it. One of:
;   (none)     answers 0 to every call and touches no file
;   APPEND     opens the output for reading and writing on its first call,
;              goes to its end and appends every call block there, closing
;              it in the finishing call; a failed open answers 1
;   OPEN_ONLY  opens the output for writing on its first call and closes it
;              again, writing nothing

%include "testmod.inc"

entry:
        push bp
        mov bp, sp
%ifdef APPEND
        cmp byte [cs:is_open], 0
        jne .write
        push ds
        push cs
        pop ds
        mov al, 2
        call open_output
        pop ds
        jc .fail
        mov [cs:handle], ax
        mov byte [cs:is_open], 1
        mov bx, ax
        mov ax, 4202h
        xor cx, cx
        xor dx, dx
        int 21h
        jc .fail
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
        cmp word [si], 0FFFFh
        jne .go_on
        mov ah, 3Eh
        mov bx, [cs:handle]
        int 21h
        jc .fail
%elifdef OPEN_ONLY
        cmp byte [cs:is_open], 0
        jne .go_on
        mov byte [cs:is_open], 1
        push ds
        push cs
        pop ds
        mov al, 1
        call open_output
        pop ds
        jc .fail
        mov bx, ax
        mov ah, 3Eh
        int 21h
        jc .fail
%endif
.go_on:
        xor ax, ax
        jmp .ret
.fail:
        mov ax, 1
.ret:
        pop bp
        retf 4

%include "testdata.inc"
is_open:        db 0
handle:         dw 0
