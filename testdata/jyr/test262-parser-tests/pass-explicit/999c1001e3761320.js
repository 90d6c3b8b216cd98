`abc`;
