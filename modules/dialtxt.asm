; Dialling list as plain text: one line per board, in fixed columns.
;   columns  1-30  name
;           32-47  number, as the program prepared it for dialling
;           49-54  line speed, right-aligned
;           56     protocol letter (X, Y or Z)
; Blanks between the columns, CR LF after every line, no heading.
;
; Needs a 386 (32-bit moves in real mode): every store costs the emulator
; about as much as a dozen other instructions, and a line of doublewords
; takes half the stores of a line of words.

%define DESCRIPTION  'Dial list (TXT)'
%define DEFAULT_PATH 'DIAL.TXT'
MAX_LINE        equ 58 + 1                ; the line, and a byte the last doubleword spills

%include "dialfile.inc"
        cpu 386

write_heading:
        ret

format_board:
        mov bx, si
        mov al, [bx + 51]               ; BaudIndex
        cmp al, 8
        ja .bad
        cmp byte [bx + 2], 30           ; the usual block: name and number
        jne .other_lengths              ; exactly as wide as their columns
        cmp byte [bx + 33], 16
        jne .other_lengths
        ; Name, number length byte, number and letter lie one after the
        ; other in the block: copy the 47 bytes up to the number's end at
        ; once, then blank the length byte between the two columns.
        lea si, [bx + 3]
        mov cx, 12
        rep movsd
        mov byte [es:di - 48 + 30], ' '
        dec di
        jmp .speed
.other_lengths:
        lea si, [bx + 2]                ; Name
        mov cx, 30
        call put_fixed
        mov al, ' '
        stosb
        lea si, [bx + 33]               ; Number
        mov cx, 16
        call put_fixed
.speed:
        mov dx, ds                      ; " speed " from our own table
        movzx si, byte [bx + 51]
        shl si, 3
        add si, speed_fields
        mov ax, es
        mov ds, ax
        movsd
        movsd
        mov ds, dx
        mov eax, 000A0D00h              ; letter, CR, LF and a spilt byte
        mov al, [bx + 50]
        stosd
        dec di
        jmp line_done
.bad:
        jmp bad_board

%include "dialdata.inc"

; " speed " by BaudIndex, the speed right-aligned in six characters.
speed_fields:   db '    300 ', '   1200 ', '   2400 ', '   4800 ', '   9600 '
                db '  19200 ', '  38400 ', '  57600 ', ' 115200 '
