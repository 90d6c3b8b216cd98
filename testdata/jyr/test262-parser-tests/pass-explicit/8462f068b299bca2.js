var {let, yield} = (1);
