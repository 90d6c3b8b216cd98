({let});
