({get if() {}});
