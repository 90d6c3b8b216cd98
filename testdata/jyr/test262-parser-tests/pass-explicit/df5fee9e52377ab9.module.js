export class a {}
