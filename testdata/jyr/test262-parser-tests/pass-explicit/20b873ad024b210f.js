(class {});
