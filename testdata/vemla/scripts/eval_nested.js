print(eval('eval("1 + 2") * 2'));
