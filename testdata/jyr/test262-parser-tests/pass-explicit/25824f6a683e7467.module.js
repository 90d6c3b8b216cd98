export class a {}
;
