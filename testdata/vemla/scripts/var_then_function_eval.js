eval('var vf = 1; function vf() {}'); print(typeof vf);
