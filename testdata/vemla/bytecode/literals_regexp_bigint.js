// A regular-expression literal loads its template object and makes a fresh one per evaluation;
// BigInt literals beyond the inline range are heap constants; one beyond the size cap throws.
re = /[a-z]+(\d*)/giu;
small = 36028797018963967n;
big = 36028797018963968n;
hex = 0xffff_ffff_ffff_ffff_ffffn;
