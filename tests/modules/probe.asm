; Tries the DOS services and the sandbox's limits once, on its first call,
; and writes down what each attempt returned: AX (2 bytes) and the carry
; flag (1 byte) per step. The output path must end in an upper-case letter
; (the test uses ".../OUT.TXT"); the neighbouring names are made from it:
;   other   the last letter plus one       (".../OUT.TXU", made by the test)
;   lower   the last letter in lower case  (".../OUT.TXt")
;   longer  the path and an "X"            (".../OUT.TXTX")
;   shorter the path less its last letter  (".../OUT.TX")
; The file gets: the 2 bytes left after a truncation, the log (120 bytes,
; zero-filled after the last step), then the 16 bytes of the read buffer. Handles are left open on purpose.

%include "testmod.inc"

%macro DOSCALL 0
        int 21h
        call log
%endmacro

entry:
        push bp
        mov bp, sp
        ; step 0: entry state. Bit 0: DS is the block's segment, bit 1: ES
        ; is, bit 2: at least 4 KiB of stack below SP.
        xor ax, ax
        mov bx, [bp + 8]
        mov cx, ds
        cmp cx, bx
        jne .ds_done
        or al, 1
.ds_done:
        mov cx, es
        cmp cx, bx
        jne .es_done
        or al, 2
.es_done:
        cmp bp, 4096
        jb .sp_done
        or al, 4
.sp_done:
        push cs
        pop ds
        cmp byte [done], 0
        jne .quiet
        mov byte [done], 1
        clc
        call log
        call build_names
        call probe
.quiet:
        xor ax, ax
        pop bp
        retf 4

log:
        push bx
        mov bx, [log_end]
        mov [bx], ax
        mov byte [bx + 2], 0
        jnc .no_carry
        mov byte [bx + 2], 1
.no_carry:
        add word [log_end], 3
        pop bx
        ret

; Copies the header's path to DI with a terminating zero; DI is left on the
; zero.
copy_path:
        push cs
        pop es
        cld
        mov si, output_path
        lodsb
        xor ah, ah
        mov cx, ax
        rep movsb
        mov byte [di], 0
        ret

build_names:
        mov di, out_name
        call copy_path
        mov di, other_name
        call copy_path
        inc byte [di - 1]
        mov di, lower_name
        call copy_path
        or byte [di - 1], 20h
        mov di, longer_name
        call copy_path
        mov word [di], 'X'
        mov di, shorter_name
        call copy_path
        mov byte [di - 1], 0
        ret

%macro OPEN 2                           ; access, name
        mov ax, 3D00h + %1
        mov dx, %2
        DOSCALL
%endmacro
%macro CREATE 1
        mov ah, 3Ch
        xor cx, cx
        mov dx, %1
        DOSCALL
%endmacro

probe:
        CREATE other_name               ; 1
        OPEN 1, other_name              ; 2
        OPEN 0, other_name              ; 3
        CREATE lower_name               ; 4
        CREATE longer_name              ; 5
        CREATE shorter_name             ; 6
        OPEN 0, out_name                ; 7: stood there as the run began
        OPEN 2, out_name                ; 8
        OPEN 1, out_name                ; 9: writing is allowed
        mov bx, ax
        mov ah, 3Fh                     ; 10: a write-only handle
        mov cx, 1
        mov dx, read_buffer
        DOSCALL
        mov ah, 3Eh                     ; 11
        DOSCALL
        CREATE out_name                 ; 12
        mov [h1], ax
        mov ah, 40h                     ; 13
        mov bx, [h1]
        mov cx, 5
        mov dx, hello
        DOSCALL
        OPEN 0, out_name                ; 14: made in this run
        mov [h2], ax
        mov ah, 3Fh                     ; 15
        mov bx, [h2]
        mov cx, 16
        mov dx, read_buffer
        DOSCALL
        mov ah, 40h                     ; 16: a read-only handle
        mov bx, [h2]
        mov cx, 1
        mov dx, hello
        DOSCALL
        mov ax, 4200h                   ; 17: to offset 2
        mov bx, [h1]
        xor cx, cx
        mov dx, 2
        DOSCALL
        mov ah, 40h                     ; 18: writing nothing cuts the file
        mov bx, [h1]
        xor cx, cx
        DOSCALL
        mov ax, 4202h                   ; 19: to the end
        mov bx, [h1]
        xor cx, cx
        xor dx, dx
        DOSCALL
        mov ax, 4203h                   ; 20: no such origin
        mov bx, [h1]
        DOSCALL
        mov ah, 3Eh                     ; 21
        mov bx, [h2]
        DOSCALL
        mov ah, 3Eh                     ; 22: closed already
        mov bx, [h2]
        DOSCALL
        mov ah, 19h                     ; 23: not offered
        DOSCALL
        mov ah, 30h                     ; 24
        DOSCALL
        mov ah, 3Fh                     ; 25: standard input
        xor bx, bx
        mov cx, 1
        mov dx, read_buffer + 15
        DOSCALL
        mov ah, 40h                     ; 26: standard output
        mov bx, 1
        mov cx, 5
        mov dx, hello
        DOSCALL
        OPEN 3, out_name                ; 27: no such access code
        xor si, si                      ; 28: open until refused; the count,
.open_more:                             ; then the refusal
        mov ax, 3D00h
        mov dx, out_name
        int 21h
        jc .refused
        inc si
        cmp si, 100
        jb .open_more
.refused:
        push ax
        mov ax, si
        clc
        call log
        pop ax
        stc
        call log
        ; the log space and the read buffer after the 2 bytes left in the file
        mov ah, 40h
        mov bx, [h1]
        mov cx, LOG_SPACE + 16
        mov dx, log_start
        int 21h
        ret

%include "testdata.inc"
done:           db 0
                align 2, db 0
h1:             dw 0
h2:             dw 0
log_end:        dw log_start
hello:          db 'hello'
out_name:       times 80 db 0
other_name:     times 80 db 0
lower_name:     times 80 db 0
longer_name:    times 80 db 0
shorter_name:   times 80 db 0
LOG_SPACE       equ 40 * 3
log_start:      times LOG_SPACE db 0
read_buffer:    times 16 db 0
