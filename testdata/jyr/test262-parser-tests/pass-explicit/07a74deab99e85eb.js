var a = (class extends b {});
