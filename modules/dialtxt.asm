; Dialling list as plain text: one line per board, in fixed columns.
;   columns  1-30  name
;           32-47  number, as the program prepared it for dialling
;           49-54  line speed, right-aligned
;           56     protocol letter (X, Y or Z)
; Blanks between the columns, CR LF after every line, no heading.

%define DESCRIPTION  'Dial list (TXT)'
%define DEFAULT_PATH 'DIAL.TXT'
MAX_LINE        equ 58

%include "dialfile.inc"

write_heading:
        ret

format_board:
        mov si, block + 2               ; Name
        mov cx, 30
        call put_fixed
        mov al, ' '
        stosb
        mov si, block + 33              ; Number
        mov cx, 16
        call put_fixed
        mov al, ' '
        stosb
        mov al, [block + 51]            ; BaudIndex
        cmp al, 8
        ja .bad
        mov bl, 6
        mul bl
        mov si, speeds
        add si, ax
        mov cx, 6
        rep movsb
        mov al, ' '
        stosb
        mov al, [block + 50]            ; protocol letter
        stosb
        mov ax, 0A0Dh
        stosw
        clc
        ret
.bad:
        stc
        ret

%include "dialdata.inc"
