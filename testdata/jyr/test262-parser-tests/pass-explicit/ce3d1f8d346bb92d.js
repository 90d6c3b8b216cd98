class a {}
