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
        mov bx, si
        mov al, [bx + 51]               ; BaudIndex, checked first: nothing
        cmp al, 8                       ; is written for a bad block
        ja .bad
        lea si, [bx + 2]                ; Name
        call put_quoted
        mov al, ','
        stosb
        lea si, [bx + 33]               ; Number
        call put_quoted
        mov al, ','
        stosb
        mov dx, ds                      ; the speed's digits from our table
        mov al, [bx + 51]
        xor ah, ah
        mov cl, 3
        shl ax, cl
        add ax, speed_digits
        mov si, ax
        mov ax, es
        mov ds, ax
        lodsb                           ; length, then the digits
        xor ah, ah
        mov cx, ax
        rep movsb
        mov ds, dx
        mov al, ','
        mov ah, [bx + 50]               ; protocol letter
        stosw
        mov ax, 0A0Dh
        stosw
        jmp line_done
.bad:
        jmp bad_board

; Writes the length-prefixed text at DS:SI to ES:DI in quotes, without
; leading and trailing blanks, doubling any quote.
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
        mov dx, si
        add si, cx
.drop:
        cmp byte [si - 1], ' '
        jne .trimmed
        dec si
        loop .drop                      ; the first byte is not a blank: CX stays above 0
.trimmed:
        mov si, dx
.open:
        mov al, '"'
        stosb
        jcxz .close
        mov dx, si                      ; without a quote inside (the usual
        mov ax, cx                      ; case) the text goes over in words
.scan:
        cmp byte [si], '"'
        je .has_quote
        inc si
        loop .scan
        mov si, dx
        mov cx, ax
        shr cx, 1
        rep movsw
        adc cx, cx
        rep movsb
        jmp .close
.has_quote:
        mov si, dx
        mov cx, ax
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

; The speeds by BaudIndex: a length byte and the digits, 8 bytes each.
speed_digits:   db 3, '300    ', 4, '1200   ', 4, '2400   ', 4, '4800   ', 4, '9600   '
                db 5, '19200  ', 5, '38400  ', 5, '57600  ', 6, '115200 '
heading:        db 'Name,Number,Speed,Protocol', 13, 10
heading_len     equ $ - heading
