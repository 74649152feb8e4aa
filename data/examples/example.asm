; Kavro example: an assembler listing with mnemonics, numbers, strings and comments.
	.model	small
	.data
msg	db	'Hello, world!', 13, 10, '$'
count	dw	0FFh

	.code
start:	mov	ax, @data	; the data segment
	mov	ds, ax
	lea	dx, msg
	mov	ah, 9
	int	21h		// print the message
@@again:
	dec	count
	jnz	@@again
	mov	ax, 4C00h
	int	21h
	end	start
