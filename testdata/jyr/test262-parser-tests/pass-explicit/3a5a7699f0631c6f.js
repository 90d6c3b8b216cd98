with ({}) {}
;
