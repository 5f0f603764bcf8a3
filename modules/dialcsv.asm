; Dialling list as comma-separated values, for spreadsheets and phone-book
; importers. A heading row, then one row per board:
;   "name","number",speed,protocol
; Name and number lose their leading and trailing blanks and are quoted,
; a quote inside doubled; the speed is in bits per second, the protocol a
; letter (X, Y or Z). CR LF after every row.

%define DESCRIPTION  'Dial list (CSV)'
%define DEFAULT_PATH 'DIAL.CSV'
MAX_LINE        equ 112

%include "dialfile.inc"

write_heading:
        mov si, heading
        mov cx, heading_len
        rep movsb
        ret

format_board:
        mov al, [block + 51]            ; BaudIndex, checked first: nothing
        cmp al, 8                       ; is written for a bad block
        ja .bad
        mov si, block + 2               ; Name
        call put_quoted
        mov al, ','
        stosb
        mov si, block + 33              ; Number
        call put_quoted
        mov al, ','
        stosb
        mov al, [block + 51]
        mov bl, 6
        mul bl
        mov si, speeds
        add si, ax
        mov cx, 6
.speed:
        lodsb
        cmp al, ' '
        je .pad
        stosb
.pad:
        loop .speed
        mov al, ','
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

; Writes the length-prefixed text at SI to DI in quotes, without leading
; and trailing blanks, doubling any quote.
put_quoted:
        lodsb
        xor ah, ah
        mov cx, ax
.lead:
        jcxz .open
        cmp byte [si], ' '
        jne .trail
        inc si
        dec cx
        jmp .lead
.trail:
        mov bx, si
        add bx, cx
.drop:
        cmp byte [bx - 1], ' '
        jne .open
        dec bx
        loop .drop                      ; the first byte is not a blank: CX stays above 0
.open:
        mov al, '"'
        stosb
        jcxz .close
.copy:
        lodsb
        stosb
        cmp al, '"'
        jne .next
        stosb
.next:
        loop .copy
.close:
        mov al, '"'
        stosb
        ret

%include "dialdata.inc"

heading:        db 'Name,Number,Speed,Protocol', 13, 10
heading_len     equ $ - heading
